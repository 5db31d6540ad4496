#include "theme/feuilles_style.h"

const QString STYLESHEET = QStringLiteral(R"(
QMainWindow {
    background-color: #2b2b2b;
}
QWidget#centralWidget {
    background-color: #2b2b2b;
}
QFrame#headerFrame {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b2b2b, stop:1 #333333);
    border-bottom: 2px solid #2e9c63;
    border-radius: 0px;
}
QLabel#titleLabel {
    color: #2e9c63;
    font-size: 20px;
    font-weight: bold;
    letter-spacing: 2px;
}
QLabel#subtitleLabel {
    color: #8a8a8a;
    font-size: 11px;
    letter-spacing: 1px;
}
QLabel#pathLabel {
    color: #2e9c63;
    font-size: 12px;
    font-style: italic;
    padding: 4px 8px;
    background: #232323;
    border: 1px solid #454545;
    border-radius: 4px;
}
QLineEdit#champRecherche {
    background: #232323;
    border: 1px solid #454545;
    border-radius: 6px;
    padding: 6px 12px;
    color: #e6e6e6;
    font-size: 13px;
}
QLineEdit#champRecherche:focus {
    border-color: #2e9c63;
}
QLineEdit#champRecherche:disabled {
    color: #5a5a5a;
    border-color: #3a3a3a;
}
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #404040, stop:1 #363636);
    color: #e6e6e6;
    border: 1px solid #454545;
    border-radius: 6px;
    padding: 10px 22px;
    font-size: 13px;
    font-weight: 600;
    letter-spacing: 0.5px;
    min-width: 160px;
}
QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f7050, stop:1 #265f44);
    border-color: #2e9c63;
    color: #ffffff;
}
QPushButton:pressed {
    background: #265f44;
    padding-top: 12px;
    padding-bottom: 8px;
}
QPushButton:disabled {
    background: #2b2b2b;
    color: #5a5a5a;
    border-color: #3a3a3a;
}
QPushButton:focus {
    outline: 1px solid #2e9c63;
}
QPushButton#boutonAction {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e7d4f, stop:1 #226340);
    border-color: #2e9c63;
}
QPushButton#boutonAction:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #34a86a, stop:1 #2e8a58);
    border-color: #34a86a;
}
QPushButton#boutonAction:focus {
    outline-color: #4ee08a;
}
QPushButton#boutonAction:disabled {
    background: #2b2b2b;
    color: #5a5a5a;
    border-color: #3a3a3a;
}
QTreeWidget {
    background-color: #232323;
    color: #e6e6e6;
    border: 1px solid #454545;
    border-radius: 6px;
    font-size: 13px;
    outline: 0;
    show-decoration-selected: 1;
}
QTreeWidget::item {
    padding: 5px 4px;
    border-bottom: 1px solid #2c2c2c;
    border-right: 1px solid #3a3a3a;
}
QTreeWidget::item:hover {
    background: #333333;
    color: #ffffff;
}
QTreeWidget::item:selected {
    background: #2f7050;
    color: #ffffff;
}
QTreeWidget::branch {
    background: transparent;
}
QTreeWidget::branch:has-children:!has-siblings:closed,
QTreeWidget::branch:closed:has-children:has-siblings {
    image: url(none);
    border-image: none;
    color: #2e9c63;
}
QTreeWidget::branch:open:has-children:!has-siblings,
QTreeWidget::branch:open:has-children:has-siblings {
    image: url(none);
}
QHeaderView::section {
    background-color: #353535;
    color: #2e9c63;
    padding: 8px;
    border: none;
    border-right: 1px solid #454545;
    border-bottom: 2px solid #2e9c63;
    font-weight: bold;
    letter-spacing: 1px;
    font-size: 12px;
}
QStatusBar {
    background-color: #353535;
    color: #8a8a8a;
    border-top: 1px solid #454545;
    font-size: 11px;
}
QScrollBar:vertical {
    background: #232323;
    width: 10px;
    border-radius: 5px;
}
QScrollBar::handle:vertical {
    background: #454545;
    border-radius: 5px;
    min-height: 20px;
}
QScrollBar::handle:vertical:hover {
    background: #2e9c63;
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 0px;
}
QScrollBar:horizontal {
    background: #232323;
    height: 10px;
    border-radius: 5px;
}
QScrollBar::handle:horizontal {
    background: #454545;
    border-radius: 5px;
    min-width: 20px;
}
QScrollBar::handle:horizontal:hover {
    background: #2e9c63;
}
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal {
    width: 0px;
}
QCheckBox {
    color: #d0d0d0;
    font-size: 12px;
    spacing: 8px;
}
QCheckBox:focus {
    outline: 1px solid #2e9c63;
}
QCheckBox::indicator {
    width: 16px;
    height: 16px;
    border: 1px solid #454545;
    border-radius: 3px;
    background: #232323;
}
QCheckBox::indicator:checked {
    background: #2e9c63;
    border-color: #2e9c63;
}
QCheckBox::indicator:hover {
    border-color: #2e9c63;
}
QCheckBox:disabled {
    color: #5a5a5a;
}
QCheckBox::indicator:disabled {
    background: #2b2b2b;
    border-color: #3a3a3a;
}
QCheckBox::indicator:checked:disabled {
    background: #265f44;
    border-color: #265f44;
}
)");

const QString MENU_STYLE = QStringLiteral(R"(
QMenu {
    background-color: #232323;
    border: 1px solid #454545;
    border-radius: 6px;
    padding: 4px;
}
QMenu::item {
    padding: 7px 22px 7px 16px;
    border-radius: 4px;
    color: #e6e6e6;
    font-size: 12px;
}
QMenu::item:selected {
    background: #2f7050;
    color: #ffffff;
}
QMenu::item:disabled {
    color: #5a5a5a;
}
QMenu::separator {
    height: 1px;
    background: #454545;
    margin: 4px 8px;
}
)");

const QString STYLE_QUITTER = QStringLiteral(R"(
QPushButton#btnQuitter {
    background-color: #3d1420;
    color: #e3c8cd;
    border: 1px solid #6b2434;
    border-radius: 4px;
    padding: 3px 16px;
    font-size: 12px;
    font-weight: normal;
    min-width: 0px;
}
QPushButton#btnQuitter:hover {
    background-color: #5a1c2c;
    border-color: #8c2f42;
    color: #ffffff;
}
QPushButton#btnQuitter:pressed {
    background-color: #2a0d16;
    border-color: #6b2434;
}
)");
