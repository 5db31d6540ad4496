#pragma once

#include <QIcon>
#include <QString>

// File name of the application icon, shipped beside the executable (installed: in the
// program's data folder).
inline const QString NOM_ICONE = QStringLiteral("virlane.ico");

// Path of the file `nom` shipped with the program: the first candidate that exists among the
// bundle's resources (macOS), the executable's folder, its _internal subfolder and the data
// folder of an installation (../share/virlane); the path in the executable's folder when none
// does.
QString chemin_ressource(const QString& nom);

// The application icon, or an empty icon when its file is missing.
QIcon icone_application();
