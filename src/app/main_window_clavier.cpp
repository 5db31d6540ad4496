// The main window's keyboard: its shortcuts, which follow the state of the buttons they stand
// for, and Escape in the search field.
#include "app/main_window.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <functional>

namespace {

// Calls `reaction` each time one of the watched widgets is enabled or disabled.
class SuiviActivation : public QObject {
public:
    // The object is parented to the given owner, so it is deleted along with it.
    SuiviActivation(QObject* parent, std::function<void()> reaction)
        : QObject(parent)
        , _reaction(std::move(reaction))
    {}

    // One watcher can watch several widgets, and any of them firing triggers the same reaction.
    void suivre(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::EnabledChange)
            _reaction();
        // Returning false lets the widget still receive the event.
        return false;
    }

private:
    std::function<void()> _reaction;
};

// Escape in a field holding text clears it. The field claims the key before the window's
// shortcuts see it, so that Escape stops an analysis only from elsewhere, or from an empty field.
class EchapEfface : public QObject {
public:
    explicit EchapEfface(QLineEdit* champ)
        : QObject(champ)
    {
        champ->installEventFilter(this);
    }

protected:
    // Qt sends ShortcutOverride before KeyPress. Accepting it claims the key for the field, so no
    // window shortcut bound to Escape fires. Only plain Escape in a field with text is claimed.
    // Shift+Escape, or Escape in an empty field, passes through to the shortcuts.
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        const QEvent::Type type = evenement->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        auto* champ = static_cast<QLineEdit*>(objet);
        if (touche->key() != Qt::Key_Escape || touche->modifiers() != Qt::NoModifier ||
            champ->text().isEmpty())
            return false;
        // The field is cleared only on KeyPress. Clearing it on the override would leave the text
        // empty by the time KeyPress arrives, and that press would then go unclaimed.
        if (type == QEvent::KeyPress)
            champ->clear();
        evenement->accept();
        return true;
    }
};

} // namespace

// Appends the keys in the platform's own spelling, for example "Quitter" with Ctrl+Q gives
// "Quitter (Ctrl+Q)".
QString MainWindow::avec_raccourci(const QString& infobulle, const QKeySequence& touches)
{
    return infobulle + QStringLiteral(" (") + touches.toString(QKeySequence::NativeText) + u')';
}

void MainWindow::_construire_raccourcis()
{
    // Each shortcut is an action added to the window with the WindowShortcut context. It therefore
    // works wherever the focus is inside the window, and it belongs to the window rather than to
    // any button.
    const auto raccourci = [this](const QKeySequence& touches, auto&& reaction) {
        auto* action = new QAction(this);
        action->setShortcut(touches);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, reaction);
        addAction(action);
        return action;
    };
    _raccourcis.choisir = raccourci(TOUCHES_CHOISIR, [this] { _choose_folder(); });
    _raccourcis.instantane = raccourci(TOUCHES_INSTANTANE, [this] { _choisir_instantane(); });
    _raccourcis.comparer = raccourci(TOUCHES_COMPARER, [this] { _choisir_comparaison(); });
    _raccourcis.arreter = raccourci(TOUCHES_ARRETER, [this] { _arreter_analyse(); });
    _raccourcis.rechercher = raccourci(TOUCHES_RECHERCHER, [this] {
        champ_recherche->setFocus(Qt::ShortcutFocusReason);
        champ_recherche->selectAll();
    });
    _raccourcis.reanalyser = raccourci(TOUCHES_REANALYSER, [this] { _reanalyser(); });
    // The shortcut clicks the button itself, so it runs the same handling as the button.
    _raccourcis.exporter = raccourci(TOUCHES_EXPORTER, [this] { btn_export_defaut->click(); });
    _raccourcis.formats = raccourci(TOUCHES_FORMATS, [this] { btn_export->showMenu(); });
    _raccourcis.quitter = raccourci(TOUCHES_QUITTER, [this] { btn_quitter->click(); });
    new EchapEfface(champ_recherche);

    btn_quitter->setToolTip(avec_raccourci(btn_quitter->toolTip(), TOUCHES_QUITTER));
    // The snapshots' menu holds the shortcuts' own actions: same keys, same state.
    _raccourcis.instantane->setText(TEXTE_OUVRIR_INSTANTANE);
    _raccourcis.comparer->setText(TEXTE_COMPARER);
    // The menu holds the shortcut actions themselves. Disabling a shortcut therefore also greys
    // its menu entry.
    btn_instantane->menu()->addAction(_raccourcis.instantane);
    btn_instantane->menu()->addAction(_raccourcis.comparer);
    btn_instantane->setToolTip(
        avec_raccourci(QStringLiteral("Instantanés : en ouvrir un"), TOUCHES_INSTANTANE) +
        avec_raccourci(QStringLiteral(", ou comparer l'arborescence affichée à un instantané"),
                       TOUCHES_COMPARER));
    btn_export->setToolTip(avec_raccourci(btn_export->toolTip(), TOUCHES_FORMATS));
    champ_recherche->setToolTip(
        avec_raccourci(QStringLiteral("Rechercher dans l'arborescence"), TOUCHES_RECHERCHER));

    // Enabling or disabling any of these five widgets refreshes the shortcuts. Other conditions
    // are not watched here, such as an analysis starting, btn_instantane or btn_comparer changing,
    // or a snapshot being open. They rely on explicit calls, for instance from
    // _maj_boutons_instantane.
    auto* suivi = new SuiviActivation(this, [this] { _maj_raccourcis(); });
    for (QWidget* w : {static_cast<QWidget*>(btn_quitter), static_cast<QWidget*>(btn_choose),
                       static_cast<QWidget*>(champ_recherche),
                       static_cast<QWidget*>(btn_export_defaut), static_cast<QWidget*>(btn_export)})
        suivi->suivre(w);
    _maj_raccourcis();
}

void MainWindow::_maj_raccourcis()
{
    // The watchers can fire while the actions are still being created. A null first action marks
    // that phase.
    if (!_raccourcis.choisir)
        return; // still building
    // Choose and stop both follow the choose button, but they are never enabled at the same time:
    // the analysis state decides which one is active.
    _raccourcis.choisir->setEnabled(btn_choose->isEnabled() && !_analyse.en_cours());
    _raccourcis.arreter->setEnabled(btn_choose->isEnabled() && _analyse.en_cours());
    _raccourcis.instantane->setEnabled(btn_instantane->isEnabled());
    _raccourcis.comparer->setEnabled(btn_comparer->isEnabled() && !_comparaison);
    _raccourcis.rechercher->setEnabled(champ_recherche->isEnabled());
    _raccourcis.reanalyser->setEnabled(!_analyse.en_cours() && !_analyse.racine().isEmpty() &&
                                       !_instantane_ouvert);
    _raccourcis.exporter->setEnabled(btn_export_defaut->isEnabled());
    _raccourcis.formats->setEnabled(btn_export->isEnabled());
    _raccourcis.quitter->setEnabled(btn_quitter->isEnabled());
}

void MainWindow::_reanalyser()
{
    // This repeats the action's own guard, so a call from elsewhere also does nothing during an
    // analysis, with no root, or while a snapshot is open.
    if (_analyse.en_cours() || _analyse.racine().isEmpty() || _instantane_ouvert)
        return;
    if (!_analyse.racine_est_dossier()) {
        status->showMessage(QStringLiteral("⚠ Introuvable : ") + _analyse.racine());
        return;
    }
    _lancer_analyse(_analyse.racine(), _analyse.racine_native());
}

bool MainWindow::event(QEvent* event)
{
    // An empty status tip is swallowed, so hovering a widget with no tip leaves the current status
    // message in place.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty())
        return true;
    return QMainWindow::event(event);
}
