#pragma once

#include "app/peinture_carte.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Lays out and paints maps on a thread of its own, so that the window keeps answering while a
// large tree is drawn at each step of a resize. Only the latest request counts: a new one
// replaces the one waiting and gives up the one being drawn, and a result that a later request
// or arreter() made stale is dropped.
class CalculCarte : public QObject {
    Q_OBJECT
public:
    explicit CalculCarte(QObject* parent = nullptr);
    ~CalculCarte() override;

    // Draws `demande`; fini() follows on this object's thread, unless something newer comes
    // first. The tree it names must stay unchanged until then or until arreter().
    void demander(DemandeCarte demande);
    // Gives up what is waiting or being drawn and returns once the tree is no longer read.
    void arreter();

signals:
    void fini(std::shared_ptr<const ImageCarte> resultat);

private:
    void _boucle();

    std::thread _fil;
    std::mutex _verrou;
    std::condition_variable _reveil;
    std::condition_variable _libre;
    std::optional<DemandeCarte> _attente;
    quint64 _numero_attente = 0;
    bool _occupe = false;
    bool _fin = false;
    std::atomic<bool> _abandon{false};
    // The number of the latest request (this object's thread only).
    quint64 _numero = 0;
};
