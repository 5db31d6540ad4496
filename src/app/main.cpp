#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Virlane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Virlane"));
    QApplication::setOrganizationName(QStringLiteral("Virlane"));
    QMainWindow fenetre;
    fenetre.setWindowTitle(QStringLiteral("Virlane — Arborescence HTML"));
    fenetre.resize(1100, 720);
    fenetre.show();
    return app.exec();
}
