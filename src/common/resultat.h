#pragma once

#include <QString>
#include <cstring>
#include <utility>
#include <variant>

// What the libraries of this program return when an operation can fail: a value, or the
// failure's description, in the system's own words where the system gave one ("No space left
// on device"). Exceptions stay inside the code that throws them; what crosses from one library
// to another is a Resultat.
struct Echec {
    QString message;
};

template <typename T = void>
class [[nodiscard]] Resultat;

template <typename T>
class [[nodiscard]] Resultat {
public:
    Resultat(T valeur)
        : _etat(std::in_place_index<0>, std::move(valeur))
    {}
    Resultat(Echec echec)
        : _etat(std::in_place_index<1>, std::move(echec))
    {}

    bool ok() const { return _etat.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& valeur() & { return std::get<0>(_etat); }
    const T& valeur() const& { return std::get<0>(_etat); }
    T&& valeur() && { return std::get<0>(std::move(_etat)); }
    T& operator*() & { return valeur(); }
    const T& operator*() const& { return valeur(); }
    T* operator->() { return &valeur(); }
    const T* operator->() const { return &valeur(); }

    // The failure's description; empty when ok().
    QString erreur() const { return ok() ? QString() : std::get<1>(_etat).message; }

private:
    std::variant<T, Echec> _etat;
};

// An operation that gives nothing back but may fail. A default Resultat<> is a success.
template <>
class [[nodiscard]] Resultat<void> {
public:
    Resultat() = default;
    Resultat(Echec echec)
        : _erreur(std::move(echec.message))
        , _echoue(true)
    {}

    bool ok() const { return !_echoue; }
    explicit operator bool() const { return ok(); }
    const QString& erreur() const { return _erreur; }

private:
    QString _erreur;
    bool _echoue = false;
};

// The failure the system describes by the error number `code` (errno).
inline Echec echec_systeme(int code)
{
    return Echec{QString::fromLocal8Bit(std::strerror(code))};
}
