// The main window's work on the shown tree: live search, the context menu of its items, and
// folders dropped onto the window.
#include "app/main_window.h"

#include "app/vue_arbre.h"
#include "app/vue_carte.h"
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
#include <QUrl>

#ifdef Q_OS_WIN
#include <QDesktopServices>
#endif

// Nothing happens while the model is empty. The text is trimmed first, so a query of only spaces
// counts as empty and brings back the full tree. Otherwise the model gets the query in lower case,
// and its return value is kept as the match count. For example, "  Photos " becomes "photos", and
// 3 matches gives "🔍 3 correspondance(s) pour « Photos »." The status shows the trimmed text as
// typed.
void MainWindow::_filtrer_arbre(const QString& texte)
{
    ModeleArbre* modele = tree->modele();
    if (modele->vide())
        return;
    const QString q = texte.trimmed();
    if (q.isEmpty()) {
        modele->filtrer(QString());
        status->showMessage(QStringLiteral("Filtre effacé — arborescence complète."));
        return;
    }
    _nb_correspondances = int(modele->filtrer(q.toLower()));
    status->showMessage(
        _nb_correspondances > 0
            ? QStringLiteral("🔍 %1 correspondance(s) pour « %2 ».").arg(_nb_correspondances).arg(q)
            : QStringLiteral("🔍 Aucune correspondance pour « %1 ».").arg(q));
}

// The clicked item becomes the current one before the menu opens, so the tree's selection matches
// the row the menu acts on. A click on empty space, or a row with no path, opens no menu.
void MainWindow::_menu_contextuel_arbre(const QPoint& position)
{
    const QModelIndex index = tree->indexAt(position);
    if (!index.isValid())
        return;
    tree->setCurrentIndex(index);
    const QString path = tree->modele()->chemin(index.row());
    if (path.isEmpty())
        return;
    // This asks the disk at the time of the click, so a path that is missing now counts as not a
    // folder, and the favourite entry stays greyed.
    const bool dossier = QFileInfo(path).isDir();

    QMenu menu(this);
    menu.setStyleSheet(MENU_STYLE);
    QAction* ouvrir = menu.addAction(TEXTE_OUVRIR_GESTIONNAIRE);
    QAction* copier = menu.addAction(QStringLiteral("📋  Copier le chemin"));
    menu.addSeparator();
    QAction* favori = menu.addAction(QStringLiteral("★  Ajouter aux favoris"));
    favori->setEnabled(dossier);
    // While the map shows, a folder of the tree can become its root.
    QAction* dans_la_carte = nullptr;
    const ModeleArbre::Id id = tree->modele()->id(index.row());
    // A row whose node cannot be found is treated like a folder here.
    const Node* noeud = tree->modele()->index_arbre().noeud(id);
    if (carte->isVisible() && carte->montre_un_arbre() && !(noeud && noeud->is_file))
        dans_la_carte = menu.addAction(QStringLiteral("🗺  Afficher dans la carte"));

    // This blocks until the menu closes. If it is dismissed, it returns null.
    QAction* choix = menu.exec(tree->viewport()->mapToGlobal(position));
    if (choix == ouvrir) {
        _ouvrir_dans_explorateur(path);
    } else if (choix == copier) {
        QApplication::clipboard()->setText(path);
        status->showMessage(QStringLiteral("📋 Chemin copié : ") + path);
    } else if (choix == favori) {
        _ajouter_favori(path);
    } else if (choix && choix == dans_la_carte) {
        carte->definir_racine(id);
    }
}

// Starts the program without waiting for it. On success it gives an empty result; otherwise it
// gives QProcess's error text.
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
        // Explorer is asked to select the file in its folder. The path is cleaned and given native
        // separators: "C:/a/../b/f.txt" becomes "C:\b\f.txt".
        lance = _lanceur(QStringLiteral("explorer"),
                         {QStringLiteral("/select,"),
                          QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()))});
    }
#else
    // Elsewhere a file cannot be selected, so its folder opens instead: "/home/u/f.txt" opens
    // "/home/u".
    const QString cible = info.isDir() ? path : info.absolutePath();
#ifdef Q_OS_MACOS
    const QString programme = QStringLiteral("open");
#else
    const QString programme = QStringLiteral("xdg-open");
#endif
    lance = _lanceur(programme, {cible});
#endif
    if (lance)
        status->showMessage(TEXTE_OUVERT_GESTIONNAIRE + path);
    else
        status->showMessage(TEXTE_ECHEC_GESTIONNAIRE + lance.erreur());
}

// Maps a dropped URL to the folder to analyse: a folder gives itself, an existing file gives its
// parent folder, and anything else (a non-local URL or a missing path) gives nothing.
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

// The drag is refused during an analysis. It is accepted as soon as one of its URLs maps to a
// folder, even if other URLs do not.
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
    // The URLs were already checked on entering, so only the analysis state is checked again here.
    if (!_analyse.en_cours() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    // During an analysis its own status message is left alone.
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
        // Only the first usable URL starts an analysis. The rest are dropped.
        if (const std::optional<QString> dossier = _dossier_depose(url)) {
            event->acceptProposedAction();
            _lancer_analyse(*dossier);
            return;
        }
    }
}
