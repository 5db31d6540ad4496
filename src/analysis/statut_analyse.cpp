#include "analysis/statut_analyse.h"

#include "analysis/tailles.h"

#include <QStringList>

QString texte_statut_final(const QList<Node>& arbre, const ScanReport& rapport,
                           bool inclure_fichiers)
{
    const qint64 dossiers = count_nodes(arbre, false);
    return texte_statut_final(dossiers, count_nodes(arbre, true) - dossiers, rapport,
                              inclure_fichiers);
}

QString texte_statut_final(qint64 dossiers, qint64 fichiers, const ScanReport& rapport,
                           bool inclure_fichiers)
{
    if (rapport.memoire_insuffisante)
        return QStringLiteral("⛔ Analyse interrompue : mémoire insuffisante.");

    QString texte = rapport.interrompu ? QStringLiteral("⛔ Analyse interrompue — ")
                                       : QStringLiteral("✅ Analyse terminée — ");
    texte += QStringLiteral("%1 dossier(s)").arg(dossiers);
    if (inclure_fichiers)
        texte += QStringLiteral(", %1 fichier(s)").arg(fichiers);
    if (rapport.avec_tailles)
        texte += QStringLiteral(" — %1 · %2 fichier(s)")
                     .arg(format_taille(rapport.taille_totale))
                     .arg(rapport.nb_fichiers_total);
    if (!rapport.refuses.isEmpty())
        texte += QStringLiteral(" — %1 dossier(s) inaccessible(s)").arg(rapport.refuses.size());
    texte += u'.';
    return texte;
}

QString texte_etats_comparaison(const Comparaison& comparaison)
{
    QStringList parties;
    for (int etat = 0; etat < NB_ETATS_COMPARAISON; ++etat) {
        const TotalComparaison& t = comparaison.totaux[std::size_t(etat)];
        parties.append(QStringLiteral("%1 %2(s)")
                           .arg(t.dossiers + t.fichiers)
                           .arg(texte_etat(EtatComparaison(etat))));
    }
    QString texte = parties.join(QStringLiteral(", "));
    if (comparaison.filtres_appliques)
        texte += QStringLiteral(" — filtres de l'analyse appliqués à l'instantané");
    return texte;
}

QString texte_statut_comparaison(const Comparaison& comparaison, bool avec_tailles)
{
    QString texte = QStringLiteral("⚖ Comparaison : ") + texte_etats_comparaison(comparaison);
    if (avec_tailles && !comparaison.ecarts.empty()) {
        texte +=
            QStringLiteral(" — écart total : ") + format_ecart(comparaison.ecarts.front().ecart());
    }
    texte += u'.';
    return texte;
}
