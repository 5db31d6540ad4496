#pragma once

class QWidget;

// Asks the Windows desktop window manager for a dark native title bar on `fenetre` (this
// creates its native window). With `aussi_ancien_attribut` the attribute number used by
// earlier Windows 10 builds is set too. Failures are ignored; elsewhere nothing happens.
void activer_barre_titre_sombre(QWidget* fenetre, bool aussi_ancien_attribut = false);
