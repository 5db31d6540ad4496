#include "export/export_json.h"

#include "common/installation.h"
#include "common/noms_natifs.h"
#include "export/controles.h"
#include "export/demande_export.h"
#include "export/ecrivain_utf8.h"
#include "export/parcours_arbre.h"

#include <QDateTime>
#include <charconv>
#include <string>
#include <vector>

namespace {

void entier_non_signe_json(EcrivainUtf8& s, quint64 valeur)
{
    char chiffres[24];
    const char* fin = std::to_chars(chiffres, chiffres + sizeof chiffres, valeur).ptr;
    s.brut(chiffres, fin - chiffres);
}

// Bytes of a JSON string: quote, backslash and control characters escaped (\n, \t… and \u00XX
// for the others), every other byte as it is, valid UTF-8 or not.
void octets_json(EcrivainUtf8& s, QByteArrayView octets)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string texte;
    texte.reserve(std::size_t(octets.size()) + 8);
    for (const char c : octets) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            texte += "\\\"";
            break;
        case '\\':
            texte += "\\\\";
            break;
        case '\b':
            texte += "\\b";
            break;
        case '\f':
            texte += "\\f";
            break;
        case '\n':
            texte += "\\n";
            break;
        case '\r':
            texte += "\\r";
            break;
        case '\t':
            texte += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                texte += "\\u00";
                texte += HEX[u >> 4];
                texte += HEX[u & 0xF];
            } else {
                texte += c;
            }
        }
    }
    s.brut(texte.data(), qsizetype(texte.size()));
}

// A name between quotes. Most names hold neither a control character, nor a quote, nor a
// backslash (which the visible form of a byte that is not UTF-8 starts with): their text is
// their UTF-8 bytes.
void chaine_json(EcrivainUtf8& s, QStringView nom)
{
    s.litteral("\"");
    const char16_t* const p = nom.utf16();
    const qsizetype n = nom.size();
    bool simple = premier_controle(p, n) == n;
    for (qsizetype i = 0; simple && i < n; ++i)
        simple = p[i] != u'"' && p[i] != u'\\';
    if (simple)
        s.texte(nom);
    else
        octets_json(s, octets_natifs(nom));
    s.litteral("\"");
}

// What an info object says beside the name.
struct Infos {
    qint64 asize = 0;
    qint64 dsize = 0;
    qint64 mtime = 0;
    const quint64* dev = nullptr;      // written when given
    const InfosRares* liens = nullptr; // a file with several hard links
    quint8 etat = 0;
};

// The members after the name, and the end of the object.
void membres_json(EcrivainUtf8& s, const Infos& infos)
{
    if (infos.asize > 0) {
        s.litteral(",\"asize\":");
        s.entier(infos.asize);
    }
    if (infos.dsize > 0) {
        s.litteral(",\"dsize\":");
        s.entier(infos.dsize);
    }
    if (infos.dev) {
        s.litteral(",\"dev\":");
        entier_non_signe_json(s, *infos.dev);
    }
    // Readers take a date for a number of seconds from 0 up.
    if (infos.mtime > 0) {
        s.litteral(",\"mtime\":");
        s.entier(infos.mtime);
    }
    if (infos.liens) {
        s.litteral(",\"ino\":");
        entier_non_signe_json(s, infos.liens->ino);
        s.litteral(",\"hlnkc\":true");
        if (infos.liens->nlink > 1) {
            s.litteral(",\"nlink\":");
            s.entier(infos.liens->nlink);
        }
    }
    if (infos.etat & Node::REFUSE)
        s.litteral(",\"read_error\":true");
    // ncdu reads "otherfs" (and takes its own "othfs" for a pattern's exclusion).
    if (infos.etat & Node::AUTRE_FS)
        s.litteral(",\"excluded\":\"otherfs\"");
    // Special entries, and links that lead to no file (with their own length), as ncdu
    // writes them.
    if (infos.etat & Node::HORS_VUE)
        s.litteral(",\"notreg\":true");
    s.litteral("}");
}

void objet_json(EcrivainUtf8& s, QStringView nom, const Infos& infos)
{
    s.litteral("{\"name\":");
    chaine_json(s, nom);
    membres_json(s, infos);
}

// The root as the snapshot names it: its absolute path, in the system's bytes.
QByteArray racine_absolue(const DemandeExport& demande)
{
    const QByteArray octets = octets_natifs(demande.racine);
    if (demande.style != style_natif() || est_chemin_absolu(demande.racine, demande.style))
        return octets;
    return absolu_natif(octets);
}

} // namespace

void ecrire_json(EcrivainUtf8& s, const DemandeExport& demande, const QString&)
{
    const ScanReport& rapport = demande.rapport;
    s.litteral("[1,2,{\"progname\":\"virlane\",\"progver\":");
    chaine_json(s, VERSION_VIRLANE);
    s.litteral(",\"timestamp\":");
    s.entier(QDateTime::currentSecsSinceEpoch());
    s.litteral("},\n[{\"name\":");
    s.litteral("\"");
    octets_json(s, racine_absolue(demande));
    s.litteral("\"");
    // The root's own figures, as an entry's, with its device.
    Infos racine;
    racine.asize = rapport.taille_propre_racine;
    racine.dsize = rapport.disque_propre_racine;
    racine.mtime = rapport.mtime_racine;
    racine.dev = &rapport.dev_racine;
    membres_json(s, racine);

    // Every entry comes after its folder's info object: each starts with the separator. The
    // device of each folder open above the current entry, the root's first.
    std::vector<quint64> devices{rapport.dev_racine};
    const auto rare = [&](const Node& node) -> const InfosRares* {
        if (node.rare == 0 || node.rare > quint32(rapport.rares.size()))
            return nullptr;
        return &rapport.rares.at(qsizetype(node.rare) - 1);
    };
    parcourir(
        demande.arbre,
        [&](const Node& node, int niveau, bool) {
            s.noeud();
            devices.resize(std::size_t(niveau));
            const quint64 device_parent = devices.back();
            const InfosRares* infos_rares = rare(node);
            Infos infos;
            infos.asize = node.taille_propre;
            infos.dsize = node.disque_propre;
            infos.mtime = node.mtime;
            infos.etat = node.etat;
            if (infos_rares && infos_rares->dev != device_parent)
                infos.dev = &infos_rares->dev;
            if (node.is_file) {
                if (infos_rares && (infos_rares->nlink > 1 || infos_rares->ino != 0))
                    infos.liens = infos_rares;
                s.litteral(",\n");
                objet_json(s, node.name, infos);
                return;
            }
            s.litteral(",\n[");
            objet_json(s, node.name, infos);
            if (ouvre_ses_enfants(node))
                devices.push_back(infos.dev ? *infos.dev : device_parent);
            else
                s.litteral("]");
        },
        [&](const Node&, int) { s.litteral("]"); }, [&] { return s.continuer(); });
    s.litteral("]]");
}
