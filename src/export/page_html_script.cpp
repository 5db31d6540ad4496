#include "export/page_html.h"

// Folder labels fold and unfold their item through one listener on the tree's frame.
//
// The filter works on flat arrays built once, while the page is idle after it is shown: every
// item in document order, the lower-cased text of its label, the rank of the item holding it
// and the size of its subtree. A query that extends the previous one only rechecks the
// previous matches. It works on the page's own tree: the matches and the folders holding them
// stay shown, those folders open (and stay open when the query is cleared), a file shows when
// it matches or when its folder does, and the highest items left out on each branch get the
// class `hidden`. Matches are highlighted in document order, the first ones at once and the
// others while the page is idle.
// No function calls itself: the tree may be very deep.
const char SCRIPT_PAGE_HTML[] = R"js('use strict';

var arbre = document.querySelector('.tree-container');
var champ = document.getElementById('searchBox');
var original = arbre.querySelector('ul.level-0');

// The count of matches after the field, and the line shown when nothing matches.
var compte = document.createElement('span');
compte.className = 'filter-count';
compte.setAttribute('aria-live', 'polite');
compte.hidden = true;
champ.insertAdjacentElement('afterend', compte);
var aucune = document.createElement('p');
aucune.className = 'no-match';
aucune.hidden = true;
arbre.appendChild(aucune);

// Every item (the root first) in document order, and beside it the lower-cased text of each
// label, what the item is, the rank of the item that holds it (-1 for the root), the number
// of items in its subtree (itself included: the subtree of r is the ranks r to
// r + size - 1), and the ranks whose text changes length when lowered (their highlights are
// placed character by character). The arrays are filled while the page is idle once it is
// shown, a slice at a time; the first query completes them if need be.
var items = original.querySelectorAll('li');
var nb = items.length;
var textes = new Array(nb);
var genres = new Uint8Array(nb);
var parents = new Int32Array(nb);
var tailles = new Int32Array(nb);
var inegaux = null;
var indexes = 0;
var FICHIER = 1;  // a file's item
var DOSSIER = 2;  // a folder's item (or the root's), whose label is searched
var OUVRANT = 4;  // an item that folds and unfolds (class has-children)
var DEHORS = 8;   // an item whose label is not inside it (see libelleDe)

// Whether the element has the class: read from its class attribute, which, unlike classList,
// leaves no object behind on each of the page's elements.
function aLaClasse(element, classe) {
  return (' ' + element.className + ' ').indexOf(' ' + classe + ' ') !== -1;
}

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
    var genre = 0;
    if (libelle !== null) {
      genre = aLaClasse(libelle, 'file-name') ? FICHIER : DOSSIER;
      if (libelle.parentElement !== item) genre |= DEHORS;
    }
    if (aLaClasse(item, 'has-children')) genre |= OUVRANT;
    genres[indexes] = genre;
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

// Calls f(deadline) when the page is idle; deadline.timeRemaining() says for how long. Work
// done then goes by slices of a few milliseconds, so that a key pressed meanwhile waits little.
var plus_tard = typeof requestIdleCallback === 'function'
  ? function (f) { requestIdleCallback(f); }
  : function (f) {
    setTimeout(function () {
      var debut = Date.now();
      f({ timeRemaining: function () { return Math.max(0, 10 - (Date.now() - debut)); } });
    }, 0);
  };

var TRANCHE = 8; // milliseconds

function indexerPlusTard(delai) {
  var fin = performance.now() + TRANCHE;
  while (indexes < nb && delai.timeRemaining() > 1 && performance.now() < fin) {
    indexer(Math.min(nb, indexes + 1000));
  }
  if (indexes < nb) plus_tard(indexerPlusTard);
}
plus_tard(indexerPlusTard);

// Which folders are folded, by rank, as the filter last knew it: a folder's class is then
// read once after each click rather than at each keystroke.
var plies = new Uint8Array(nb);
var pliesAJour = false;

function lirePlies() {
  indexer(nb);
  for (var r = 0; r < nb; r++) plies[r] = genres[r] & OUVRANT && aLaClasse(items[r], 'collapsed') ? 1 : 0;
  pliesAJour = true;
}

arbre.addEventListener('click', function (evenement) {
  var libelle = evenement.target.closest('.folder-name');
  if (!libelle || !arbre.contains(libelle)) return;
  var item = libelle.parentElement;
  if (item && item.classList.contains('has-children')) {
    item.classList.toggle('collapsed');
    pliesAJour = false;
  }
});

// The two buttons change the class of the folders that need it, and nothing else: the
// browser then lays out only what comes into view (the style sheet skips the content of the
// items off screen).
function expandAll() {
  var replies = Array.from(original.getElementsByClassName('collapsed'));
  for (var i = 0; i < replies.length; i++) replies[i].classList.remove('collapsed');
  plies.fill(0);
}

function collapseAll() {
  var dossiers = Array.from(original.getElementsByClassName('has-children'));
  for (var i = 0; i < dossiers.length; i++) {
    if (!aLaClasse(dossiers[i], 'collapsed')) dossiers[i].classList.add('collapsed');
  }
  pliesAJour = false;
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

// The range of the label's text from `debut` to `fin` (offsets in its textContent). A static
// range: the document does not keep it up to date as it changes, which would make every
// change of the page slower by as much as there are ranges.
function plage(libelle, debut, fin) {
  var premier = libelle.firstChild;
  if (premier && premier.nodeType === Node.TEXT_NODE && fin <= premier.length) {
    return new StaticRange({ startContainer: premier, startOffset: debut, endContainer: premier, endOffset: fin });
  }
  var parcours = document.createTreeWalker(libelle, NodeFilter.SHOW_TEXT);
  var avant = 0;
  var depart = null;
  var decalage = 0;
  while (parcours.nextNode()) {
    var noeud = parcours.currentNode;
    if (depart === null && debut < avant + noeud.length) {
      depart = noeud;
      decalage = debut - avant;
    }
    if (depart !== null && fin <= avant + noeud.length) {
      return new StaticRange({ startContainer: depart, startOffset: decalage, endContainer: noeud, endOffset: fin - avant });
    }
    avant += noeud.length;
  }
  return null;
}

// Matches are marked with the Highlight API, which leaves the labels as they are, or with
// <mark> elements built from text nodes where the browser lacks it: a label is never read
// back as markup.
var surlignage = null;
if (typeof Highlight === 'function' && typeof StaticRange === 'function' && window.CSS && CSS.highlights) {
  surlignage = new Highlight();
  CSS.highlights.set('filtre', surlignage);
}
var marquees = []; // labels holding <mark> elements

function marquer(libelle, q) {
  var textes_du_libelle = [];
  var parcours = document.createTreeWalker(libelle, NodeFilter.SHOW_TEXT);
  while (parcours.nextNode()) textes_du_libelle.push(parcours.currentNode);
  var marque_posee = false;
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
    marque_posee = true;
  });
  if (marque_posee) marquees.push(libelle);
}

function effacerMarques() {
  if (surlignage !== null) surlignage.clear();
  marquees.forEach(function (libelle) {
    libelle.querySelectorAll('mark.highlight').forEach(function (marque) {
      marque.replaceWith(document.createTextNode(marque.textContent));
    });
    libelle.normalize();
  });
  marquees = [];
}

function surligner(r) {
  var libelle = libelleDe(items[r]);
  if (libelle === null) return;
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

// The filter's state: the active query (trimmed, lower-cased), the ranks matching it in
// document order, what each item is for it, and the items it hides. It hides the highest
// items it leaves out (their content goes with them), so each query changes the classes of
// few items, whatever the size of what they hold.
var TROUVE = 1;   // the item matches the query
var PORTEUR = 2;  // the item holds a match
var requete = '';
var trouves = new Int32Array(nb);
var nbTrouves = 0;
var voulus = new Uint8Array(nb);
// The ranks whose `voulus` are set, and the ranks hidden by the filter (with a second array
// where the next query lists its own), in arrays made once: a keystroke allocates next to
// nothing, which keeps the garbage collector, slow on pages of many elements, out of its way.
var marques = new Int32Array(nb);
var nbMarques = 0;
var masques = new Int32Array(nb);
var nbMasques = 0;
var nouveaux = new Int32Array(nb);
var masque = new Uint8Array(nb); // 1 for each rank hidden
var suivant = 0;                 // the next of `trouves` to highlight
var surlignagePrevu = false;

// Hides or shows the item r, with its label where the browser put it outside the item.
function cacher(r, oui) {
  var item = items[r];
  item.classList.toggle('hidden', oui);
  if (genres[r] & DEHORS) {
    var libelle = libelleDe(item);
    if (libelle !== null) libelle.classList.toggle('hidden', oui);
  }
}

// Matches are highlighted in document order: the first ones at once, the others while the
// page is idle, so that a query matching tens of thousands of items costs a keystroke no more
// than one that matches a few.
function surlignerSuite(fin) {
  for (; suivant < fin; suivant++) surligner(trouves[suivant]);
}

function surlignerPlusTard(delai) {
  surlignagePrevu = false;
  var fin = performance.now() + TRANCHE;
  while (suivant < nbTrouves && delai.timeRemaining() > 1 && performance.now() < fin) {
    surlignerSuite(Math.min(nbTrouves, suivant + 50));
  }
  if (suivant < nbTrouves) {
    surlignagePrevu = true;
    plus_tard(surlignerPlusTard);
  }
}

// Highlighted at once: more than a screenful (an item is over 20 pixels high).
var SURLIGNES_D_EMBLEE = Math.max(30, Math.ceil(window.innerHeight / 20)) + 20;

function filterTree(query) {
  var texte = String(query).trim();
  var q = texte.toLowerCase();
  indexer(nb);
  effacerMarques();
  var precedente = requete;
  requete = q;
  for (var j = 0; j < nbMarques; j++) voulus[marques[j]] = 0;
  nbMarques = 0;
  if (q === '') {
    // Everything shows again; the folders keep the state the filter left them in.
    for (var k = 0; k < nbMasques; k++) {
      masque[masques[k]] = 0;
      cacher(masques[k], false);
    }
    nbMasques = 0;
    nbTrouves = 0;
    suivant = 0;
    compte.hidden = true;
    aucune.hidden = true;
    return;
  }

  // The matches: among the previous ones when the query extends the previous one.
  var n = 0;
  if (precedente !== '' && q.indexOf(precedente) !== -1) {
    for (var i = 0; i < nbTrouves; i++) {
      if (textes[trouves[i]].indexOf(q) !== -1) trouves[n++] = trouves[i];
    }
  } else {
    for (var c = 0; c < nb; c++) {
      if (genres[c] !== 0 && textes[c].indexOf(q) !== -1) trouves[n++] = c;
    }
  }
  nbTrouves = n;

  // Each match and the items holding it; the folders holding it open.
  if (!pliesAJour) lirePlies();
  for (var m = 0; m < n; m++) {
    var t = trouves[m];
    if (voulus[t] === 0) marques[nbMarques++] = t;
    voulus[t] |= TROUVE;
    for (var p = parents[t]; p >= 0 && !(voulus[p] & PORTEUR); p = parents[p]) {
      if (voulus[p] === 0) marques[nbMarques++] = p;
      voulus[p] |= PORTEUR;
      if (plies[p]) {
        items[p].classList.remove('collapsed');
        plies[p] = 0;
      }
    }
  }

  // The items shown: the matches, the items holding them and the files of a matching folder.
  // The first item left out on each branch is hidden; the ones hidden before that are no
  // longer so show again.
  var nbNouveaux = 0;
  for (var r = 0; r < nb;) {
    var voulu = voulus[r] !== 0 ||
      (genres[r] & FICHIER && parents[r] >= 0 && voulus[parents[r]] & TROUVE);
    if (voulu) {
      r++;
    } else {
      nouveaux[nbNouveaux++] = r;
      r += tailles[r];
    }
  }
  for (var a = 0; a < nbMasques; a++) masque[masques[a]] = 2;
  for (var b = 0; b < nbNouveaux; b++) {
    if (masque[nouveaux[b]] !== 2) cacher(nouveaux[b], true);
    masque[nouveaux[b]] = 1;
  }
  for (var d = 0; d < nbMasques; d++) {
    if (masque[masques[d]] === 2) {
      masque[masques[d]] = 0;
      cacher(masques[d], false);
    }
  }
  var echange = masques;
  masques = nouveaux;
  nouveaux = echange;
  nbMasques = nbNouveaux;

  compte.textContent = n + ' correspondance(s)';
  compte.hidden = false;
  aucune.textContent = 'Aucune correspondance pour « ' + texte + ' »';
  aucune.hidden = n !== 0;

  suivant = 0;
  surlignerSuite(Math.min(n, SURLIGNES_D_EMBLEE));
  if (suivant < n && !surlignagePrevu) {
    surlignagePrevu = true;
    plus_tard(surlignerPlusTard);
  }
}
)js";
