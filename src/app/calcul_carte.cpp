/*
 * Paints maps on one worker thread that demander() starts on first use and _boucle() drives. A
 * request waits in _attente under _verrou; the loop takes it and paints without the lock. The loop
 * posts the result to this object's thread, and fini() follows only if the request's number still
 * matches _numero. _abandon asks a painting in progress to give up, and _occupe with _libre lets
 * arreter() wait until the tree is no longer read.
 */
#include "app/calcul_carte.h"

CalculCarte::CalculCarte(QObject* parent)
    : QObject(parent)
{}

CalculCarte::~CalculCarte()
{
    {
        std::lock_guard verrou(_verrou);
        _fin = true;
        _abandon = true;
    }
    _reveil.notify_all();
    if (_fil.joinable())
        _fil.join();
}

void CalculCarte::demander(DemandeCarte demande)
{
    {
        std::lock_guard verrou(_verrou);
        _attente = std::move(demande);
        // Each request gets the next number, for example 3 for the third; the loop carries it
        // along with the image so that a result can be matched against later requests.
        _numero_attente = ++_numero;
        _abandon = true;
    }
    // Started with the first map: a window whose map stays hidden has no thread for it.
    if (!_fil.joinable())
        _fil = std::thread([this] { _boucle(); });
    _reveil.notify_one();
}

void CalculCarte::arreter()
{
    std::unique_lock verrou(_verrou);
    ++_numero;
    _attente.reset();
    _abandon = true;
    _libre.wait(verrou, [this] { return !_occupe; });
}

void CalculCarte::_boucle()
{
    std::unique_lock verrou(_verrou);
    for (;;) {
        _reveil.wait(verrou, [this] { return _fin || _attente.has_value(); });
        if (_fin)
            return;
        const DemandeCarte demande = std::move(*_attente);
        _attente.reset();
        const quint64 numero = _numero_attente;
        _abandon = false;
        _occupe = true;
        verrou.unlock();

        auto resultat = std::make_shared<const ImageCarte>(peindre_carte(demande, &_abandon));

        verrou.lock();
        _occupe = false;
        _libre.notify_all();
        // _abandon was raised during painting by a newer demander() or by arreter(), so nothing is
        // posted; a null image is not posted either.
        if (_abandon || resultat->image.isNull())
            continue;
        QMetaObject::invokeMethod(
            this,
            [this, numero, resultat] {
                // Read on this object's thread: any demander() or arreter() since this request
                // raised _numero, so the result is dropped.
                if (numero == _numero)
                    emit fini(resultat);
            },
            Qt::QueuedConnection);
    }
}
