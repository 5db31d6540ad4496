// The fenetre.json reader on arbitrary bytes, and Qt's restore functions on arbitrary stored
// blobs: nothing crashes, and saving a key keeps every other member of a readable file.
//
// The first byte chooses the mode: even, the rest is the file itself; odd, the rest is the
// blob, stored correctly encoded under the keys the program uses, so that Qt's readers get
// arbitrary bytes too.
#include "config/geometrie.h"
#include "fuzz_commun.h"
#include "widgets/geometrie_fenetre.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

JsonOrdonne relire()
{
    QFile f(QDir(dossier_essai()).filePath(FICHIER_FENETRE));
    return f.open(QIODevice::ReadOnly) ? carte_fenetre(f.readAll()) : JsonOrdonne::object();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    preparer_qt(true);
    static QWidget* fenetre = new QWidget;
    static QTreeWidget* arbre = [] {
        auto* a = new QTreeWidget;
        a->setColumnCount(3);
        return a;
    }();
    if (taille == 0)
        return 0;

    if (donnees[0] % 2 == 1) {
        const QByteArray blob(reinterpret_cast<const char*>(donnees + 1),
                              static_cast<qsizetype>(taille - 1));
        JsonOrdonne carte = JsonOrdonne::object();
        const std::string texte = blob.toBase64().toStdString();
        carte["geometrie"] = texte;
        carte["colonnes"] = texte;
        carte["options"] = texte;
        (void)ecrire_json(QDir(dossier_essai()).filePath(FICHIER_FENETRE), carte);
    } else {
        ecrire_fichier(FICHIER_FENETRE, donnees + 1, taille - 1);
    }
    const JsonOrdonne avant = relire();

    restaurer_geometrie(fenetre, dossier_essai(), QStringLiteral("principale"));
    restaurer_geometrie(fenetre, dossier_essai(), QStringLiteral("options"));
    restaurer_etat_entete(arbre->header(), dossier_essai(), QStringLiteral("colonnes"));
    oublier_mises_de_cote();

    sauver_geometrie(fenetre, dossier_essai(), QStringLiteral("options"));
    JsonOrdonne apres = relire();
    EXIGER(apres.contains("options") && apres["options"].is_string());
    JsonOrdonne attendu = avant;
    attendu["options"] = apres["options"];
    EXIGER(apres == attendu);
    EXIGER(apres.dump() == attendu.dump()); // same members in the same order
    return 0;
}
