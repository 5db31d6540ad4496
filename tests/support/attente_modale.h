#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Modal dialogs, message boxes and pop-up menus block in their own event loop: a test hands
// over what to do with the next one before opening it. The action runs once, from inside that
// loop, as soon as a widget of the wanted type is the active pop-up or modal widget. The wait
// ends with its handle, so that one left unused cannot catch a later test's dialog.
class Attente {
public:
    explicit operator bool() const { return fait; }
    ~Attente() { delete minuterie; }

    bool fait = false;
    QPointer<QTimer> minuterie;
};

template <class T> std::shared_ptr<Attente> au_prochain(std::function<void(T*)> action)
{
    auto attente = std::make_shared<Attente>();
    auto* minuterie = new QTimer;
    attente->minuterie = minuterie;
    minuterie->setInterval(0);
    const std::weak_ptr<Attente> faible = attente;
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, action, faible] {
        QWidget* actif = QApplication::activePopupWidget();
        if (!qobject_cast<T*>(actif))
            actif = QApplication::activeModalWidget();
        T* cible = qobject_cast<T*>(actif);
        const auto attente = faible.lock();
        if (!cible || !attente)
            return;
        attente->fait = true;
        minuterie->stop();
        action(cible);
    });
    minuterie->start();
    return attente;
}
