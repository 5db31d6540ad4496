#pragma once

#include "common/resultat.h"
#include "export/docx/element_xml.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class EcritureSure;
class QXmlStreamWriter;

// Page of the document's only section, in twentieths of a point. A blank document is A4
// portrait with 2.5 cm margins.
struct SectionDocx {
    int largeur = 11906;
    int hauteur = 16838;
    int marge_haut = 1418;
    int marge_bas = 1418;
    int marge_gauche = 1418;
    int marge_droite = 1418;
    int distance_en_tete = 708; // from the page edge to the header
    int distance_pied = 708;    // from the page edge to the footer
};

// The "Normal" paragraph style: its w:pPr and w:rPr, filled with the wordml helpers.
struct StyleNormalDocx {
    ElementXml pPr{QLatin1StringView("w:pPr")};
    ElementXml rPr{QLatin1StringView("w:rPr")};
};

// Core properties (docProps/core.xml) and the producing application (docProps/app.xml).
struct ProprietesDocx {
    QString titre;
    QString auteur;       // creator and last modifier
    QString commentaires; // description
    QDateTime creation = QDateTime::currentDateTimeUtc();
    QString application;
};

// The text of a w:t element that receives a paragraph's own text in a paragraph shape.
inline const QString EMPLACEMENT = QString(QChar(0xE000));

// The body of a document being saved: paragraphs go straight into word/document.xml.
//
// Long documents repeat a few paragraph shapes (the same properties, other texts). A shape is
// written once by the XML writer, from a model whose texts are EMPLACEMENT; each paragraph of
// that shape then reuses that markup around its own texts, which the writer escapes. Writing
// every tag of a million paragraphs through the writer would take several times longer.
class CorpsDocx {
public:
    // `xml` writes into `sortie`.
    CorpsDocx(QXmlStreamWriter& xml, QString& sortie)
        : _xml(xml)
        , _sortie(sortie)
    {}

    void ajouter(const ElementXml& paragraphe);

    // Shapes are named by the caller; `forme` must say everything the model depends on.
    bool connait_forme(quint64 forme) const { return _formes.contains(forme); }
    void definir_forme(quint64 forme, const ElementXml& modele);
    // A paragraph of the shape `forme`, its texts in the order of the model's EMPLACEMENT.
    void ajouter(quint64 forme, std::initializer_list<QString> textes);

private:
    QXmlStreamWriter& _xml;
    QString& _sortie;
    QHash<quint64, QStringList> _formes; // markup before, between and after the texts
};

// A word-processing document (.docx): a blank document with one section, a Normal style, an
// optional default footer and core properties. Its body is not kept in memory: it is produced
// while the package is saved, by a function that receives the body and adds some paragraphs
// each time it is called, and goes through a temporary file into the package, so documents
// of millions of paragraphs need little memory.
class DocumentDocx {
public:
    // Adds paragraphs to the body; returns false once there is nothing left to add, or an
    // Echec to give the document up: enregistrer() then returns that Echec, and nothing is
    // written. An exception it throws comes out of enregistrer() as it is, nothing written
    // either.
    using Producteur = std::function<Resultat<bool>(CorpsDocx&)>;

    SectionDocx& section() { return _section; }
    StyleNormalDocx& style_normal() { return _style_normal; }
    ProprietesDocx& proprietes() { return _proprietes; }
    // Paragraphs (w:p) of the section's default footer; none means no footer.
    QList<ElementXml>& pied_de_page() { return _pied_de_page; }

    // Saves the package at `chemin` through EcritureSure: an existing file is replaced only
    // once the new one is complete. A failure names the target and carries the system's text
    // ("« /x/a.docx » : No space left on device"); the target is then left as it was (a pipe
    // or a device may have received a part).
    Resultat<> enregistrer(const QString& chemin, const Producteur& producteur) const;
    // The same into a writer already opened, which this validates; `nom` names the target in
    // messages. `abandon`, when given, is asked now and then while the package is compressed:
    // true gives the document up, with an Echec.
    Resultat<> enregistrer(EcritureSure& ecriture, const QString& nom, const Producteur& producteur,
                           const std::function<bool()>& abandon = {}) const;

private:
    // Throws ErreurDocx.
    void _enregistrer(EcritureSure& ecriture, const QString& nom, const Producteur& producteur,
                      const std::function<bool()>& abandon) const;

    SectionDocx _section;
    StyleNormalDocx _style_normal;
    ProprietesDocx _proprietes;
    QList<ElementXml> _pied_de_page;
};
