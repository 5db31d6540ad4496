#include "export/page_html.h"

// Folder labels fold and unfold their item through one listener on the tree's frame.
//
// The filter works on flat arrays built once when the page opens: every item in document
// order, the lower-cased text of its label, the rank of the item holding it and the size of
// its subtree. A query that extends the previous one only rechecks the previous matches.
//
// While a query is active, the page's tree is set aside whole by one class (it keeps its
// folded and unfolded folders) and the matches are shown in a list of their own: copies of
// the items that match and of the folders holding them, built in document order, a screenful
// at once and the next ones as the end of the list comes near the view, so a query that
// matches tens of thousands of items costs a keystroke no more than one that matches a few.
// A new query sets the previous list aside the same way, and lists set aside are taken down
// while the page is idle. Clearing the query shows the tree again as it was.
//
// In the list, a folder holding matches is open on them; any other folder opens on its whole
// content when clicked. Matches are marked with the Highlight API, or with <mark> elements
// built from text nodes where the browser lacks it: a label is never read back as markup.
// No function calls itself: the tree may be very deep.
const char SCRIPT_PAGE_HTML[] = R"js('use strict';

var arbre = document.querySelector('.tree-container');
var champ = document.getElementById('searchBox');
var original = arbre.querySelector('ul.level-0');

// The count of matches after the field, the line shown when nothing matches, and an empty
// mark after the list of matches: when it comes near the screen, more matches are copied.
var compte = document.createElement('span');
compte.className = 'filter-count';
compte.setAttribute('aria-live', 'polite');
compte.hidden = true;
champ.insertAdjacentElement('afterend', compte);
var aucune = document.createElement('p');
aucune.className = 'no-match';
aucune.hidden = true;
arbre.appendChild(aucune);
var bout = document.createElement('div');
arbre.appendChild(bout);

// Every item (the root first) in document order, and beside it the lower-cased text of each
// label, the rank of the item that holds it (-1 for the root), the number of items in its
// subtree (itself included: the subtree of r is the ranks r to r + size - 1), and the ranks
// whose text changes length when lowered (their highlights are placed character by
// character). The arrays are filled while the page is idle once it is shown, a slice at a
// time; the first query completes them if need be.
var items = original.querySelectorAll('li');
var nb = items.length;
var textes = new Array(nb);
var parents = new Int32Array(nb);
var tailles = new Int32Array(nb);
var inegaux = null;
var indexes = 0;

// An item's label: its first child, or the element after it where the browser stopped
// nesting what it read (a tree hundreds of levels deep), leaving the item empty.
function libelleDe(item) {
  var libelle = item.firstElementChild;
  if (libelle === null) libelle = item.nextElementSibling;
  return libelle !== null && libelle.tagName === 'SPAN' ? libelle : null;
}

// The items holding the one being read are the last ones read that are still open: a stack
// of ranks and one of items, popped down to the holder of each item (the item around its
// list, or the item it sits in directly where the browser stopped nesting). An item leaves
// the stack when its subtree is read whole.
var ouverts = [];
var elements = [];

function indexer(jusqua) {
  for (; indexes < jusqua; indexes++) {
    var item = items[indexes];
    var libelle = libelleDe(item);
    var texte = libelle !== null ? libelle.textContent : '';
    var bas = texte.toLowerCase();
    if (bas.length !== texte.length) {
      if (inegaux === null) inegaux = new Uint8Array(nb);
      inegaux[indexes] = 1;
    }
    textes[indexes] = bas;
    var haut = item.parentElement;
    if (haut !== null && haut.tagName !== 'LI') haut = haut.parentElement;
    while (elements.length > 0 && elements[elements.length - 1] !== haut) {
      elements.pop();
      var fini = ouverts.pop();
      tailles[fini] = indexes - fini;
    }
    parents[indexes] = ouverts.length > 0 ? ouverts[ouverts.length - 1] : -1;
    ouverts.push(indexes);
    elements.push(item);
  }
  if (indexes === nb) {
    while (ouverts.length > 0) {
      var dernier = ouverts.pop();
      tailles[dernier] = nb - dernier;
    }
    elements = [];
  }
}

var TROUVE = 1;  // the item matches the active query
var PORTEUR = 2; // the item holds a match
var voulus = new Uint8Array(nb);
var requete = '';                // the active query, trimmed and lower-cased
var trouves = new Int32Array(nb); // the ranks matching it, in document order (the first ones)
var nbTrouves = 0;
var suivant = 0;                 // the next of `trouves` to show
var attente = [];                // the items to show before it, the first at the end
var marques = [];                // the ranks whose `voulus` are set
var liste = null;                // the list of copies of the active query
var copies = null;               // rank -> its copy in `liste`
var rangs = null;                // copy -> its rank
var ordre = [];                  // the copies of `liste` in the order they were made
var completes = null;            // copies of folders whose whole content is copied
var retirees = [];               // lists set aside, each with its copies in order
var demontage = false;           // a batch of taking down is planned
var defilement = 0;              // where the page was scrolled before filtering
// Copies made at once: more than a screenful (an item is over 20 pixels high).
var PAR_LOT = Math.max(30, Math.ceil(window.innerHeight / 20));

var surlignage = null;
if (typeof Highlight === 'function' && window.CSS && CSS.highlights) {
  surlignage = new Highlight();
  CSS.highlights.set('filtre', surlignage);
}

// Calls f(deadline) when the page is idle; deadline.timeRemaining() says for how long.
var plus_tard = typeof requestIdleCallback === 'function'
  ? function (f) { requestIdleCallback(f); }
  : function (f) {
    setTimeout(function () {
      var debut = Date.now();
      f({ timeRemaining: function () { return Math.max(0, 10 - (Date.now() - debut)); } });
    }, 0);
  };

function indexerPlusTard(delai) {
  while (indexes < nb && delai.timeRemaining() > 1) indexer(Math.min(nb, indexes + 1000));
  if (indexes < nb) plus_tard(indexerPlusTard);
}
plus_tard(indexerPlusTard);

// More matches are copied while the end of the list is within half a screen of the view; a
// browser that cannot tell gets them all at once.
var guetteur = null;
if (typeof IntersectionObserver === 'function') {
  guetteur = new IntersectionObserver(function (entrees) {
    if (entrees[entrees.length - 1].isIntersecting && reste()) {
      copierSuite(PAR_LOT);
    }
  }, { rootMargin: '0px 0px 50% 0px' });
}

arbre.addEventListener('click', function (evenement) {
  var libelle = evenement.target.closest('.folder-name');
  if (!libelle || !arbre.contains(libelle)) return;
  var item = libelle.parentElement;
  if (!item || !item.classList.contains('has-children')) return;
  var ouvrir = item.classList.contains('collapsed');
  item.classList.toggle('collapsed');
  if (ouvrir && rangs !== null && rangs.has(item)) completer(item);
});

function expandAll() {
  if (liste !== null) {
    // The list opens back on every match; other folders stay as they are.
    liste.querySelectorAll('li.porteur.collapsed').forEach(function (item) {
      item.classList.remove('collapsed');
    });
    return;
  }
  original.querySelectorAll('li.has-children.collapsed').forEach(function (item) {
    item.classList.remove('collapsed');
  });
}

function collapseAll() {
  (liste !== null ? liste : original).querySelectorAll('li.has-children').forEach(function (item) {
    item.classList.add('collapsed');
  });
}

// Occurrences of q (already in lower case) in `texte`, as [start, end) pairs of `texte`,
// compared without regard to case. Lower-casing may change a string's length: then each
// character is lowered on its own and mapped back to where it came from.
function occurrences(texte, q) {
  var trouvees = [];
  var bas = texte.toLowerCase();
  var debuts = null;
  var fins = null;
  if (bas.length !== texte.length) {
    bas = '';
    debuts = [];
    fins = [];
    for (var i = 0; i < texte.length;) {
      var code = texte.codePointAt(i);
      var caractere = String.fromCodePoint(code);
      var abaisse = caractere.toLowerCase();
      for (var k = 0; k < abaisse.length; k++) {
        debuts.push(i);
        fins.push(i + caractere.length);
      }
      bas += abaisse;
      i += caractere.length;
    }
  }
  var fin = 0;
  var position = bas.indexOf(q);
  while (position !== -1) {
    var debut = debuts ? debuts[position] : position;
    var arret = fins ? fins[position + q.length - 1] : position + q.length;
    if (debut >= fin) {
      trouvees.push([debut, arret]);
      fin = arret;
    }
    position = bas.indexOf(q, position + q.length);
  }
  return trouvees;
}

// The range of the label's text from `debut` to `fin` (offsets in its textContent).
function plage(libelle, debut, fin) {
  var range = document.createRange();
  var premier = libelle.firstChild;
  if (premier && premier.nodeType === Node.TEXT_NODE && fin <= premier.length) {
    range.setStart(premier, debut);
    range.setEnd(premier, fin);
    return range;
  }
  var parcours = document.createTreeWalker(libelle, NodeFilter.SHOW_TEXT);
  var avant = 0;
  var pose = false;
  while (parcours.nextNode()) {
    var noeud = parcours.currentNode;
    if (!pose && debut < avant + noeud.length) {
      range.setStart(noeud, debut - avant);
      pose = true;
    }
    if (pose && fin <= avant + noeud.length) {
      range.setEnd(noeud, fin - avant);
      return range;
    }
    avant += noeud.length;
  }
  return null;
}

// Without the Highlight API: each occurrence in a text node of the label (a copy, never the
// page's own) becomes a <mark> holding a text node.
function marquer(libelle, q) {
  var textes_du_libelle = [];
  var parcours = document.createTreeWalker(libelle, NodeFilter.SHOW_TEXT);
  while (parcours.nextNode()) textes_du_libelle.push(parcours.currentNode);
  textes_du_libelle.forEach(function (noeud) {
    var texte = noeud.nodeValue;
    var trouvees = occurrences(texte, q);
    if (trouvees.length === 0) return;
    var morceaux = document.createDocumentFragment();
    var suite = 0;
    trouvees.forEach(function (occurrence) {
      if (occurrence[0] > suite) {
        morceaux.appendChild(document.createTextNode(texte.slice(suite, occurrence[0])));
      }
      var marque = document.createElement('mark');
      marque.className = 'highlight';
      marque.textContent = texte.slice(occurrence[0], occurrence[1]);
      morceaux.appendChild(marque);
      suite = occurrence[1];
    });
    if (suite < texte.length) morceaux.appendChild(document.createTextNode(texte.slice(suite)));
    noeud.parentNode.replaceChild(morceaux, noeud);
  });
}

function surligner(r, libelle) {
  if (surlignage === null) {
    marquer(libelle, requete);
    return;
  }
  var trouvees;
  if (inegaux !== null && inegaux[r]) {
    trouvees = occurrences(libelle.textContent, requete);
  } else {
    trouvees = [];
    var texte = textes[r];
    for (var p = texte.indexOf(requete); p !== -1; p = texte.indexOf(requete, p + requete.length)) {
      trouvees.push([p, p + requete.length]);
    }
  }
  for (var i = 0; i < trouvees.length; i++) {
    var range = plage(libelle, trouvees[i][0], trouvees[i][1]);
    if (range) surlignage.add(range);
  }
}

// A copy of the item r in the list, under the copy of its holder: a folder holding matches
// open, any other folder folded (one that holds no item in the page shows no arrow).
function copier(r) {
  var modele = items[r];
  var copie = document.createElement('li');
  copie.className = modele.className;
  if (tailles[r] === 1 && copie.classList.contains('has-children')) {
    copie.classList.remove('has-children');
    copie.classList.add('leaf');
  }
  if (voulus[r] & PORTEUR) copie.classList.add('porteur');
  copie.classList.toggle('collapsed', copie.classList.contains('has-children') &&
    !(voulus[r] & PORTEUR));
  var modele_libelle = libelleDe(modele);
  var libelle = modele_libelle !== null ? modele_libelle.cloneNode(true) : document.createElement('span');
  copie.appendChild(libelle);
  var haut = parents[r] >= 0 ? copies.get(parents[r]) : undefined;
  var dans = liste;
  if (haut !== undefined) {
    dans = haut.lastElementChild;
    if (dans.tagName !== 'UL') {
      var sous = modele.parentElement;
      dans = document.createElement('ul');
      dans.className = sous.tagName === 'UL' ? sous.className : 'level-5';
      haut.appendChild(dans);
    }
  }
  dans.appendChild(copie);
  copies.set(r, copie);
  rangs.set(copie, r);
  ordre.push(copie);
  if (voulus[r] & TROUVE) surligner(r, libelle);
}

// A folder of the list opened by a click: the content it does not show yet is copied (the
// folders holding matches show only those).
function completer(copie) {
  var r = rangs.get(copie);
  if (voulus[r] & PORTEUR || completes.has(copie)) return;
  completes.add(copie);
  for (var c = r + 1; c < r + tailles[r]; c += tailles[c]) {
    if (!copies.has(c)) copier(c);
  }
}

function reste() {
  return attente.length > 0 || suivant < nbTrouves;
}

// The next item to show, in document order: the folders holding the next match that are not
// shown yet (outermost first), then the match. A match holds others when the next match is in
// its subtree (a subtree is a run of ranks).
function prochain() {
  if (attente.length === 0) {
    var m = trouves[suivant++];
    voulus[m] = TROUVE;
    if (suivant < nbTrouves && trouves[suivant] < m + tailles[m]) voulus[m] |= PORTEUR;
    marques.push(m);
    attente.push(m);
    for (var p = parents[m]; p >= 0 && voulus[p] === 0; p = parents[p]) {
      voulus[p] = PORTEUR;
      marques.push(p);
      attente.push(p);
    }
  }
  return attente.pop();
}

// Copies the next `n` items to show. While some are left, the end of the list is watched
// again: the observer then says, after the next layout, whether it is still near the view.
function copierSuite(n) {
  for (var i = 0; (i < n || guetteur === null) && reste(); i++) copier(prochain());
  if (guetteur !== null) {
    guetteur.unobserve(bout);
    if (reste()) guetteur.observe(bout);
  }
}

// Sets the active list aside: hidden at once, taken down later.
function retirer() {
  if (liste === null) return;
  liste.classList.add('cache');
  retirees.push({ liste: liste, ordre: ordre });
  liste = null;
  copies = null;
  rangs = null;
  completes = null;
  ordre = [];
  if (surlignage !== null) surlignage.clear();
}

function planifierDemontage() {
  if (demontage || retirees.length === 0) return;
  demontage = true;
  plus_tard(demonter);
}

// Takes copies down from the lists set aside while the page is idle, the last made first
// (so each one goes with what little it still holds).
function demonter(delai) {
  demontage = false;
  while (retirees.length > 0 && delai.timeRemaining() > 1) {
    var enCours = retirees[0];
    for (var n = 0; n < 20 && enCours.ordre.length > 0; n++) enCours.ordre.pop().remove();
    if (enCours.ordre.length === 0) {
      enCours.liste.remove();
      retirees.shift();
    }
  }
  planifierDemontage();
}

function filterTree(query) {
  var texte = String(query).trim();
  var q = texte.toLowerCase();
  if (q !== '') aucune.textContent = 'Aucune correspondance pour « ' + texte + ' »';
  if (q === requete) return;
  indexer(nb);
  retirer();
  planifierDemontage();
  if (q === '') {
    requete = '';
    nbTrouves = 0;
    attente = [];
    original.classList.remove('cache');
    compte.hidden = true;
    aucune.hidden = true;
    window.scrollTo(window.scrollX, defilement);
    return;
  }

  // The matches: among the previous ones (kept in place) when the query extends the
  // previous one.
  var n = 0;
  if (requete !== '' && q.indexOf(requete) !== -1) {
    for (var i = 0; i < nbTrouves; i++) {
      if (textes[trouves[i]].indexOf(q) !== -1) trouves[n++] = trouves[i];
    }
  } else {
    for (var c = 0; c < nb; c++) {
      if (textes[c].indexOf(q) !== -1) trouves[n++] = c;
    }
  }

  for (var j = 0; j < marques.length; j++) voulus[marques[j]] = 0;
  marques = [];
  attente = [];
  suivant = 0;

  if (requete === '') {
    defilement = window.scrollY;
    original.classList.add('cache');
  }
  requete = q;
  nbTrouves = n;
  compte.textContent = n + ' correspondance(s)';
  compte.hidden = false;
  aucune.hidden = n !== 0;
  liste = document.createElement('ul');
  liste.className = 'level-0';
  copies = new Map();
  rangs = new Map();
  completes = new Set();
  arbre.insertBefore(liste, aucune);
  copierSuite(PAR_LOT);
}
)js";
