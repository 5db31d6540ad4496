/*
 * Writes a .docx package. CorpsDocx adds body paragraphs either through the XML writer or by
 * splicing stored shape markup around escaped texts. DocumentDocx has the producer fill a
 * temporary body file, zips it with the fixed parts and validates the writer; failures travel as
 * ErreurDocx and leave as an Echec.
 */
#include "export/docx/document_docx.h"

#include "common/ecriture_sure.h"
#include "export/docx/archive_zip.h"
#include "export/docx/corps_temporaire.h"
#include "export/docx/erreur_docx.h"
#include "export/docx/parties_docx.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

#include <stdexcept>

void CorpsDocx::ajouter(const ElementXml& paragraphe)
{
    ecrire_element(_xml, paragraphe);
}

void CorpsDocx::definir_forme(quint64 forme, const ElementXml& modele)
{
    QString balisage;
    QXmlStreamWriter xml(&balisage);
    ecrire_element(xml, modele);
    // A model whose two texts are EMPLACEMENT splits into three pieces: the markup before, between
    // and after them.
    _formes.insert(forme, balisage.split(EMPLACEMENT));
}

void CorpsDocx::ajouter(quint64 forme, std::initializer_list<QString> textes)
{
    const auto trouve = _formes.constFind(forme);
    // Example: a three-piece shape takes exactly two texts; any other count, or an unknown shape,
    // is a programming error.
    if (trouve == _formes.cend() || trouve->size() != qsizetype(textes.size()) + 1)
        throw std::logic_error("paragraph shape not defined, or other texts than its model");
    const QStringList& morceaux = *trouve;
    qsizetype i = 0;
    for (const QString& texte : textes) {
        // The writer has no start tag left open here (see CorpsTemporaire::ecrire), so its
        // output and the stored markup follow each other in `_sortie`.
        _sortie.append(morceaux.at(i++));
        // Each text goes through the writer, so it is escaped and stripped of characters that XML
        // cannot hold.
        _xml.writeCharacters(texte_xml_valide(texte));
    }
    _sortie.append(morceaux.at(i));
}

Resultat<> DocumentDocx::enregistrer(const QString& chemin, const Producteur& producteur) const
{
    // Opened first, to stop early on a target that cannot be written, before a long body is
    // produced.
    EcritureSure ecriture(chemin);
    if (auto ouvert = ecriture.ouvrir(); !ouvert)
        return Echec{u"« %1 » : %2"_s.arg(chemin, ouvert.erreur())};
    return enregistrer(ecriture, chemin, producteur);
}

Resultat<> DocumentDocx::enregistrer(EcritureSure& ecriture, const QString& nom,
                                     const Producteur& producteur,
                                     const std::function<bool()>& abandon) const
{
    // Only ErreurDocx is turned into an Echec; an exception of the producer's own leaves as it is.
    try {
        _enregistrer(ecriture, nom, producteur, abandon);
    } catch (const ErreurDocx& e) {
        return Echec{e.texte()};
    }
    return {};
}

void DocumentDocx::_enregistrer(EcritureSure& ecriture, const QString& nom,
                                const Producteur& producteur,
                                const std::function<bool()>& abandon) const
{
    using namespace parties_docx;
    const bool avec_pied = !_pied_de_page.isEmpty();
    // Beside the document when it is a file; a pipe or a device has no folder of its own.
    const QString provisoire = ecriture.chemin_provisoire();
    // The body's temporary file goes next to the writer's provisional file, or into the system
    // folder when there is none.
    CorpsTemporaire corps(provisoire.isEmpty() ? QString() : QFileInfo(provisoire).path());
    corps.ecrire(producteur, _section, avec_pied);
    {
        ArchiveZip archive(ecriture, nom);
        archive.ajouter("[Content_Types].xml", types_de_contenu(avec_pied));
        archive.ajouter("_rels/.rels", relations_package());
        archive.ajouter("docProps/core.xml", proprietes_coeur(_proprietes));
        archive.ajouter("docProps/app.xml", proprietes_application(_proprietes));
        archive.ajouter("word/_rels/document.xml.rels", relations_document(avec_pied));
        // Added by path: libzip reads and compresses the body only in fermer, while corps still
        // exists.
        archive.ajouter_fichier("word/document.xml", corps.chemin());
        archive.ajouter("word/styles.xml", styles(_style_normal));
        archive.ajouter("word/settings.xml", reglages());
        if (avec_pied)
            archive.ajouter("word/footer1.xml", parties_docx::pied_de_page(_pied_de_page));
        archive.fermer(abandon);
    }
    // Reached only after fermer succeeded; an exception before this point leaves the writer
    // unvalidated.
    if (auto valide = ecriture.valider(); !valide)
        throw ErreurDocx(u"« %1 » : %2"_s.arg(nom, valide.erreur()));
}
