// The main window's work on the shown tree: live search, the context menu of its items, and
// folders dropped onto the window.
#include "app/main_window.h"

#include "app/item_noeud.h"
#include "app/vue_arbre.h"
#include "favorites/panneau_favoris.h"
#include "theme/feuilles_style.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVarLengthArray>

#ifdef Q_OS_WIN
#include <QDesktopServices>
#endif

namespace {

// Sets the background of the three columns, or removes it. The view's own items keep it as a
// flag (no value stored, the view not told: the search repaints it as a whole); the root item
// stores it, and is not written to when it has none and gets none.
void surligner(QTreeWidgetItem* item, bool actif)
{
    if (item->type() == ItemNoeud::TYPE) {
        static_cast<ItemNoeud*>(item)->definir_surligne(actif);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        if (actif)
            item->setBackground(c, ItemNoeud::brosse_surlignage());
        else if (item->data(c, Qt::BackgroundRole).isValid())
            item->setData(c, Qt::BackgroundRole, QVariant());
    }
}

// Plans to show or hide `item`, when it is not so already.
void montrer(VueArbre* vue, QTreeWidgetItem* item, bool visible)
{
    const bool masque = item->type() == ItemNoeud::TYPE ? static_cast<ItemNoeud*>(item)->masque()
                                                        : item->isHidden();
    if (masque == visible)
        vue->prevoir(item, visible ? VueArbre::Changement::Montrer : VueArbre::Changement::Cacher);
}

// Plans the expansion to depth 1: the top-level items and their children expanded, every
// deeper item collapsed. Unlike QTreeView::expandToDepth(), which expands only the rows it
// shows, this holds for rows still hidden at the time.
void planifier_profondeur_1(VueArbre* vue, QTreeWidgetItem* item, int profondeur)
{
    const int n = item->childCount();
    if (n == 0)
        return;
    const bool deplie = profondeur <= 1;
    if (item->isExpanded() != deplie)
        vue->prevoir(item, deplie ? VueArbre::Changement::Deplier : VueArbre::Changement::Replier);
    for (int i = 0; i < n; ++i)
        planifier_profondeur_1(vue, item->child(i), profondeur + 1);
}

// Whether `nom` in lower case contains `requete` (already in lower case). Between two ASCII
// texts (most names) the comparison folds A-Z on the fly, without a lower-case copy of each
// name; any other name takes Unicode's lower case.
bool contient(const QString& nom, const QString& requete)
{
    const char16_t* q = reinterpret_cast<const char16_t*>(requete.constData());
    const qsizetype lq = requete.size();
    for (qsizetype i = 0; i < lq; ++i) {
        if (q[i] >= 0x80)
            return nom.toLower().contains(requete);
    }
    const char16_t* t = reinterpret_cast<const char16_t*>(nom.constData());
    const qsizetype lt = nom.size();
    bool trouve = lq == 0;
    for (qsizetype debut = 0; debut < lt; ++debut) {
        if (t[debut] >= 0x80)
            return nom.toLower().contains(requete);
        if (trouve || debut + lq > lt)
            continue;
        qsizetype k = 0;
        while (k < lq) {
            char16_t c = t[debut + k];
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (c != q[k])
                break;
            ++k;
        }
        trouve = k == lq;
    }
    return trouve;
}

const QString& nom_item(const QTreeWidgetItem* item, QString& tampon)
{
    if (item->type() == ItemNoeud::TYPE)
        return static_cast<const ItemNoeud*>(item)->nom();
    tampon = item->data(0, Qt::UserRole).toString();
    return tampon;
}

} // namespace

void MainWindow::_filtrer_arbre(const QString& texte)
{
    QTreeWidgetItem* racine = tree->topLevelItem(0);
    if (!racine)
        return;
    const QString q = texte.trimmed();
    const QString requete = q.toLower();
    // The pass below plans the view's changes against the rows as they are now: the changes
    // an earlier keystroke left waiting are dropped, not applied.
    tree->interrompre_prechauffage();
    tree->abandonner_changements();

    if (requete.isEmpty()) {
        _reinitialiser_filtre(racine);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            planifier_profondeur_1(tree, tree->topLevelItem(i), 0);
        tree->appliquer_changements();
        status->showMessage(QStringLiteral("Filtre effacé — arborescence complète."));
        return;
    }
    _nb_correspondances = 0;
    _appliquer_filtre(racine, requete);
    montrer(tree, racine, true);
    tree->appliquer_changements();
    status->showMessage(
        _nb_correspondances > 0
            ? QStringLiteral("🔍 %1 correspondance(s) pour « %2 ».").arg(_nb_correspondances).arg(q)
            : QStringLiteral("🔍 Aucune correspondance pour « %1 ».").arg(q));
}

bool MainWindow::_appliquer_filtre(QTreeWidgetItem* item, const QString& requete)
{
    QString tampon;
    const bool correspond = contient(nom_item(item, tampon), requete);
    if (correspond)
        ++_nb_correspondances;
    const int n = item->childCount();
    QVarLengthArray<bool, 32> visibles(n);
    bool enfant_visible = false;
    for (int i = 0; i < n; ++i) {
        visibles[i] = _appliquer_filtre(item->child(i), requete);
        enfant_visible = enfant_visible || visibles[i];
    }
    const bool visible = correspond || enfant_visible;
    // The children are shown or hidden by their parent, and only when it shows: below a
    // hidden item nothing shows whatever its own state, which the search that shows that
    // item sets again. On a large tree most hidden items lie below another. The top-level
    // item always shows.
    if (visible || !item->parent()) {
        for (int i = 0; i < n; ++i)
            montrer(tree, item->child(i), visibles[i]);
    }
    surligner(item, correspond);
    if (enfant_visible && !item->isExpanded())
        tree->prevoir(item, VueArbre::Changement::Deplier);
    return visible;
}

void MainWindow::_reinitialiser_filtre(QTreeWidgetItem* item)
{
    montrer(tree, item, true);
    surligner(item, false);
    for (int i = 0, n = item->childCount(); i < n; ++i)
        _reinitialiser_filtre(item->child(i));
}

void MainWindow::_menu_contextuel_arbre(const QPoint& position)
{
    QTreeWidgetItem* item = tree->itemAt(position);
    if (!item)
        return;
    tree->setCurrentItem(item);
    const QString path = item->text(1);
    if (path.isEmpty())
        return;
    const bool dossier = QFileInfo(path).isDir();

    QMenu menu(this);
    menu.setStyleSheet(MENU_STYLE);
    QAction* ouvrir = menu.addAction(QStringLiteral("🗂  Ouvrir dans l'Explorateur Windows"));
    QAction* copier = menu.addAction(QStringLiteral("📋  Copier le chemin"));
    menu.addSeparator();
    QAction* favori = menu.addAction(QStringLiteral("★  Ajouter aux favoris"));
    favori->setEnabled(dossier);

    QAction* choix = menu.exec(tree->viewport()->mapToGlobal(position));
    if (choix == ouvrir) {
        _ouvrir_dans_explorateur(path);
    } else if (choix == copier) {
        QApplication::clipboard()->setText(path);
        status->showMessage(QStringLiteral("📋 Chemin copié : ") + path);
    } else if (choix == favori) {
        _ajouter_favori(path);
    }
}

Resultat<> MainWindow::lancer_detache(const QString& programme, const QStringList& arguments)
{
    QProcess processus;
    processus.setProgram(programme);
    processus.setArguments(arguments);
    if (processus.startDetached())
        return {};
    return Echec{processus.errorString()};
}

void MainWindow::_ouvrir_dans_explorateur(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        status->showMessage(QStringLiteral("⚠ Introuvable : ") + path);
        return;
    }
    // The file manager is started without waiting for it: one that stays in the foreground
    // must not hold up the window.
    Resultat<> lance;
#ifdef Q_OS_WIN
    if (info.isDir()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            lance = Echec{QStringLiteral("l'action « open » a échoué")};
    } else {
        lance = _lanceur(QStringLiteral("explorer"),
                         {QStringLiteral("/select,"),
                          QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()))});
    }
#else
    const QString cible = info.isDir() ? path : info.absolutePath();
#ifdef Q_OS_MACOS
    const QString programme = QStringLiteral("open");
#else
    const QString programme = QStringLiteral("xdg-open");
#endif
    lance = _lanceur(programme, {cible});
#endif
    if (lance)
        status->showMessage(QStringLiteral("🗂 Ouvert dans l'Explorateur : ") + path);
    else
        status->showMessage(QStringLiteral("⚠ Impossible d'ouvrir dans l'Explorateur : ") +
                            lance.erreur());
}

std::optional<QString> MainWindow::_dossier_depose(const QUrl& url) const
{
    if (!url.isLocalFile())
        return std::nullopt;
    // A URL's path has '/' separators on every system.
    const QString chemin = QDir::toNativeSeparators(url.toLocalFile());
    const QFileInfo info(chemin);
    if (info.isDir())
        return chemin;
    if (info.exists())
        return QDir::toNativeSeparators(info.absolutePath());
    return std::nullopt;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (_analyse.en_cours() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    for (const QUrl& url : event->mimeData()->urls()) {
        if (_dossier_depose(url)) {
            event->acceptProposedAction();
            status->showMessage(QStringLiteral("📥 Déposez le dossier pour lancer l'analyse…"));
            return;
        }
    }
    event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!_analyse.en_cours() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (!_analyse.en_cours())
        status->showMessage(QStringLiteral("Prêt — Choisissez un dossier pour commencer."));
    QMainWindow::dragLeaveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (_analyse.en_cours()) {
        event->ignore();
        return;
    }
    for (const QUrl& url : event->mimeData()->urls()) {
        if (const std::optional<QString> dossier = _dossier_depose(url)) {
            event->acceptProposedAction();
            _lancer_analyse(*dossier);
            return;
        }
    }
}
