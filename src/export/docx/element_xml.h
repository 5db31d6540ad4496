#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>

class QXmlStreamWriter;

// An attribute of an element under construction. Names are string literals ("w:val").
struct AttributXml {
    QLatin1StringView nom;
    QString valeur;
};

// A small XML element built in memory before being written: a name (a string literal with its
// prefix, "w:p"), attributes in order, then either character content or child elements.
struct ElementXml {
    QLatin1StringView nom;
    QList<AttributXml> attributs;
    QList<ElementXml> enfants;
    QString texte;

    ElementXml() = default;
    explicit ElementXml(QLatin1StringView nom_, QList<AttributXml> attributs_ = {},
                        QString texte_ = {})
        : nom(nom_)
        , attributs(std::move(attributs_))
        , texte(std::move(texte_))
    {}

    // Position of the first child named `n`, or -1.
    qsizetype indice(QLatin1StringView n) const;
    // First child named `n`, or nullptr. The pointer lasts until the children change.
    ElementXml* enfant(QLatin1StringView n);
    const ElementXml* enfant(QLatin1StringView n) const;
    // Appends `e` and returns the stored child (valid until the children change).
    ElementXml& ajouter(ElementXml e);
    // Value of the attribute `n`, or a null string.
    QString attribut(QLatin1StringView n) const;
    // Sets the attribute `n`, replacing its value when present.
    void definir_attribut(QLatin1StringView n, const QString& valeur);
};

// Writes `e` and everything below it. Characters that XML 1.0 cannot hold (control
// characters other than tab, line feed and carriage return, unpaired surrogates, U+FFFE and
// U+FFFF) are written as U+FFFD, so any file name gives a well-formed document.
void ecrire_element(QXmlStreamWriter& xml, const ElementXml& e);

// `texte` with every character that XML 1.0 cannot hold replaced by U+FFFD.
QString texte_xml_valide(const QString& texte);
