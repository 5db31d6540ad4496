/*
 * Builds a folder chooser: a bar with parent and home buttons and an editable path, a row of drive
 * buttons when drives are found, the list of subfolders of the folder shown, and a label with
 * Cancel and confirm buttons. _navigate() alone changes the folder shown: it resolves the path,
 * fills the list sorted by lowercase name, and sets both _dossier_affiche and _current. Clicking
 * or moving the highlight changes only _current, the choice, which _confirm() copies into
 * selected_path. Emptying the highlight makes the folder shown the choice again.
 */
#include "app/folder_picker_dialog.h"

#include "analysis/ordre_noms.h"
#include "app/label_chemin.h"
#include "common/chemins.h"
#include "theme/conventions_dialogue.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The arguments fill %1 to %7 in order: the panel background, the text and the bright border, then
// the hover background, border and text, then the pressed background.
const QString STYLE_LECTEURS =
    QStringLiteral(
        "QPushButton { background: %1; color: %2; border: 2px solid %3;"
        " border-radius: 4px; font-size: 12px; font-weight: bold; padding: 0px; margin: 0px; }"
        "QPushButton:hover { background: %4; border-color: %5; color: %6; }"
        "QPushButton:pressed { background: %7; }")
        .arg(COULEUR_PANNEAU, COULEUR_TEXTE, COULEUR_BORDURE_VIVE, VERT_SELECTION, VERT_ACCENT,
             COULEUR_TEXTE_VIF, VERT_PRESSE);

// Fixes the width of `bouton` at `largeur`, or at what its text needs when that is more (the
// widths suit the Windows font; wider fonts must not clip the text). The button must already
// sit in the dialog so that the dialog's style sheet applies to it.
void largeur_fixe(QPushButton* bouton, int largeur)
{
    // Polishing applies the style sheet first, so that sizeHint() reflects its padding and font.
    bouton->ensurePolished();
    // Example: largeur 70 with a text that needs 84 pixels gives 84; a text that needs 50 keeps
    // 70.
    bouton->setFixedWidth(std::max(largeur, bouton->sizeHint().width()));
}

// "~" alone or followed by a separator stands for the home folder `maison`, as in a shell.
QString sans_tilde(const QString& texte, const QString& maison, StyleChemin style)
{
    // Example: "~/docs" with maison "/home/u" becomes joindre_chemin("/home/u", "docs"); "~x" is
    // left as typed because its second character is no separator.
    if (texte == u"~")
        return maison;
    if (texte.size() > 1 && texte.front() == u'~' && est_separateur(texte.at(1), style))
        return joindre_chemin(maison, texte.mid(2), style);
    return texte;
}

} // namespace

FolderPickerDialog::FolderPickerDialog(QWidget* parent, const QString& start_path)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sélectionner un dossier"));
    setMinimumSize(680, 480);
    resize(760, 540);
    // An empty start falls back on the home folder. A start that is not a folder stays in
    // _current, because _navigate() then returns before changing anything.
    _current = start_path.isEmpty() ? QDir::homePath() : start_path;
    _build_ui();
    _navigate(_current);
}

QStringList FolderPickerDialog::lecteurs_presents()
{
    QStringList lecteurs;
#ifdef Q_OS_WIN
    // Each letter from A to Z whose root is a folder is listed as "X:"; elsewhere the list stays
    // empty and no drive row is built.
    for (char16_t lettre = u'A'; lettre <= u'Z'; ++lettre) {
        const QString lecteur = QString(QChar(lettre)) + u':';
        if (QFileInfo(lecteur + u'\\').isDir())
            lecteurs.append(lecteur);
    }
#endif
    return lecteurs;
}

void FolderPickerDialog::_build_ui()
{
    // The application sheet's 160-pixel minimum width would override the fixed widths below.
    setStyleSheet(FEUILLE_BOUTONS_COMPACTS);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(12, 12, 12, 12);
    disposition->setSpacing(8);

    auto* navigation = new QHBoxLayout;
    navigation->setSpacing(6);
    btn_parent = new QPushButton(QStringLiteral("[ ^ ]  Dossier parent"), this);
    largeur_fixe(btn_parent, 160);
    btn_parent->setToolTip(QStringLiteral("Remonter au dossier parent"));
    // Only btn_ok is the default; an auto-default button that had the focus would otherwise take
    // Return.
    btn_parent->setAutoDefault(false);
    connect(btn_parent, &QPushButton::clicked, this, &FolderPickerDialog::_go_parent);
    btn_home = new QPushButton(QStringLiteral("Accueil"), this);
    largeur_fixe(btn_home, 70);
    btn_home->setToolTip(QStringLiteral("Aller dans le dossier personnel"));
    btn_home->setAutoDefault(false);
    connect(btn_home, &QPushButton::clicked, this, [this] { _navigate(QDir::homePath()); });
    breadcrumb = new QLineEdit;
    breadcrumb->setToolTip(QStringLiteral("Chemin courant — modifiable directement"));
    // Return in the bar navigates; it must not reach the dialog's default button as well.
    breadcrumb->installEventFilter(this);
    navigation->addWidget(btn_parent);
    navigation->addWidget(btn_home);
    navigation->addWidget(breadcrumb, 1);
    disposition->addLayout(navigation);

    const QStringList lecteurs = lecteurs_presents();
    if (!lecteurs.isEmpty()) {
        auto* rangee = new QHBoxLayout;
        rangee->setContentsMargins(0, 2, 0, 2);
        rangee->setSpacing(0);
        auto* etiquette = new QLabel(QStringLiteral("Lecteurs : "));
        etiquette->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold; font-size: 12px;").arg(VERT_ACCENT));
        etiquette->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rangee->addWidget(etiquette);
        rangee->addSpacing(8);
        for (const QString& lecteur : lecteurs) {
            auto* b = new QPushButton(lecteur, this);
            b->setStyleSheet(STYLE_LECTEURS);
            b->ensurePolished(); // before the size: style sheets set minimum sizes
            b->setFixedSize(38, 26);
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            b->setDefault(false);
            b->setAutoDefault(false);
            // The root with its backslash: "C:" alone names the drive's current folder, not its
            // root.
            const QString racine = lecteur + u'\\';
            connect(b, &QPushButton::clicked, this, [this, racine] { _navigate(racine); });
            boutons_lecteurs.append(b);
            rangee->addWidget(b);
            rangee->addSpacing(10);
        }
        rangee->addStretch();
        disposition->addLayout(rangee);
    }

    list_widget = new QListWidget;
    list_widget->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list_widget, &QListWidget::itemClicked, this, &FolderPickerDialog::_on_single_click);
    // The arrow keys move the highlight without a click: what Return confirms follows it.
    connect(list_widget, &QListWidget::itemSelectionChanged, this,
            &FolderPickerDialog::_on_selection_changed);
    connect(list_widget, &QListWidget::itemDoubleClicked, this,
            &FolderPickerDialog::_on_double_click);
    disposition->addWidget(list_widget, 1);

    auto* selection = new QHBoxLayout;
    lbl_selection = new LabelChemin(QStringLiteral("Aucun dossier selectionne"));
    lbl_selection->setObjectName(QStringLiteral("pathLabel"));
    btn_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    largeur_fixe(btn_annuler, 110);
    btn_annuler->setAutoDefault(false);
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_ok = new QPushButton(QStringLiteral("Choisir ce dossier"), this);
    btn_ok->setObjectName(NOM_BOUTON_ACTION);
    largeur_fixe(btn_ok, 180);
    // Return outside the path bar presses this button, which confirms _current.
    btn_ok->setDefault(true);
    connect(btn_ok, &QPushButton::clicked, this, &FolderPickerDialog::_confirm);
    selection->addWidget(lbl_selection, 1);
    selection->addWidget(btn_annuler);
    selection->addWidget(btn_ok);
    disposition->addLayout(selection);
}

bool FolderPickerDialog::eventFilter(QObject* objet, QEvent* event)
{
    // Return or Enter in the path bar is consumed here after navigating; every other key and
    // object goes on to QDialog.
    if (objet == breadcrumb && event->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(event)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            _navigate_from_bar();
            return true;
        }
    }
    return QDialog::eventFilter(objet, event);
}

void FolderPickerDialog::_navigate(const QString& path)
{
    // An empty path, or one that is not a folder, leaves the dialog as it was.
    if (path.isEmpty())
        return;
    const StyleChemin style = style_natif();
    // A relative path names what QFileInfo would find: a folder below the working folder.
    const QString chemin = chemin_absolu(path, QDir::currentPath(), style);
    if (!QFileInfo(chemin).isDir())
        return;

    _dossier_affiche = chemin; // before the list empties: that clears its highlight
    _current = chemin;
    breadcrumb->setText(chemin);
    lbl_selection->afficher(chemin);
    list_widget->clear();

    const QDir dossier(chemin);
    // An unreadable folder is still shown and can still be chosen, with an empty list.
    if (!dossier.isReadable())
        return;
    const QFileInfoList entrees = dossier.entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    struct Sous {
        QString nom;
        QString cle;
    };
    std::vector<Sous> sous;
    sous.reserve(entrees.size());
    for (const QFileInfo& entree : entrees) {
        const QString nom = entree.fileName();
        if (nom.startsWith(u'.') || !entree.isDir() || entree.isSymLink() || entree.isJunction())
            continue;
        // The lowercase key makes the order ignore case.
        sous.push_back({nom, nom.toLower()});
    }
    // stable_sort keeps the listing's own order for names that are equal once lowered, such as
    // "Docs" and "docs".
    std::stable_sort(sous.begin(), sous.end(), [](const Sous& a, const Sous& b) {
        return comparer_points_de_code(a.cle, b.cle) < 0;
    });

    const QBrush couleur{QColor(COULEUR_TEXTE_DOUX)};
    for (const Sous& s : sous) {
        auto* item = new QListWidgetItem(QStringLiteral("📁  ") + s.nom);
        item->setForeground(couleur);
        // The item stores the full path, which clicks and double clicks read back; its text has
        // the folder sign in front of the name.
        item->setData(Qt::UserRole, joindre_chemin(chemin, s.nom, style));
        list_widget->addItem(item);
    }
    // The button is disabled where dossier_parent() gives back the same path, as _go_parent()
    // would then do nothing.
    btn_parent->setEnabled(dossier_parent(chemin, style) != chemin);
}

void FolderPickerDialog::_navigate_from_bar()
{
    // As in a file manager's location bar, a relative path starts from the folder shown.
    const StyleChemin style = style_natif();
    // Trimmed first, so that " ~/x" still expands.
    const QString texte = sans_tilde(breadcrumb->text().trimmed(), QDir::homePath(), style);
    if (texte.isEmpty())
        return;
    // Example: with /home/u/docs shown, typing "photos" is resolved against /home/u/docs. Before
    // any folder has been shown, the base is the home folder.
    const QString base = _dossier_affiche.isEmpty() ? QDir::homePath() : _dossier_affiche;
    _navigate(chemin_absolu(texte, base, style));
}

void FolderPickerDialog::_go_parent()
{
    // Starts from _current, which a click may have moved to a subfolder; the parent is then the
    // folder shown, which is listed again.
    const QString parent = dossier_parent(_current, style_natif());
    if (parent != _current)
        _navigate(parent);
}

void FolderPickerDialog::_on_single_click(QListWidgetItem* item)
{
    // A null item, or one without a stored path, changes nothing.
    const QString chemin = item ? item->data(Qt::UserRole).toString() : QString();
    if (chemin.isEmpty())
        return;
    lbl_selection->afficher(chemin);
    _current = chemin;
}

void FolderPickerDialog::_on_selection_changed()
{
    const QList<QListWidgetItem*> choisis = list_widget->selectedItems();
    // A highlighted item makes its path the choice, as a click would.
    if (!choisis.isEmpty()) {
        _on_single_click(choisis.front());
    } else if (!_dossier_affiche.isEmpty()) {
        // Nothing highlighted any more: the folder shown is the choice again.
        lbl_selection->afficher(_dossier_affiche);
        _current = _dossier_affiche;
    }
}

void FolderPickerDialog::_on_double_click(QListWidgetItem* item)
{
    const QString chemin = item ? item->data(Qt::UserRole).toString() : QString();
    // A folder removed since the list was filled is not entered.
    if (!chemin.isEmpty() && QFileInfo(chemin).isDir())
        _navigate(chemin);
}

void FolderPickerDialog::_confirm()
{
    // The choice is _current: the highlighted subfolder if there is one, else the folder shown, or
    // the start path when no navigation has succeeded.
    selected_path = _current;
    accept();
}
