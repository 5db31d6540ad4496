#pragma once

#include "analysis/carte_arbre.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

// What a map is made from. The tree is only read, from whichever thread paints.
struct DemandeCarte {
    const IndexArbre* index = nullptr;
    IndexArbre::Id racine = IndexArbre::RACINE;
    qint64 taille_racine = -1; // the size of the tree's root (the scan's total)
    QString titre_racine;      // the text of the root's name strip
    QSize taille;              // in the widget's pixels
    qreal ratio = 1;           // the screen's pixels per widget pixel
    QFont police;              // the folders' names and the legend
};

// A map laid out and painted: its tiles in the widget's pixels, its image, and a legend strip
// along its bottom naming what the colours stand for, on as many lines as its width asks for
// (at most a third of the height; what does not fit then ends in "…").
struct ImageCarte {
    CarteArbre carte;
    OptionsCarte options;
    QImage image;
};

// Lays out and paints `demande`: folders framed, with their name and size where there is room,
// files in their family's colour, remainders hatched. Comes back empty when `abandon` became
// true meanwhile.
ImageCarte peindre_carte(const DemandeCarte& demande, const std::atomic<bool>* abandon = nullptr);

QColor couleur_famille(FamilleFichier famille);
