#include "export/page_html.h"

// Folder labels toggle their item through one listener on the tree's frame. The filter
// works in two linear passes over the folder items (matches first, then bottom-up, whether
// an item holds a match), so it stays fast on very large pages. It never reads a label back
// as markup: highlights are built from text nodes.
const char SCRIPT_PAGE_HTML[] = R"js('use strict';

var arbre = document.querySelector('.tree-container');

arbre.addEventListener('click', function (evenement) {
  var libelle = evenement.target.closest('.folder-name');
  if (!libelle || !arbre.contains(libelle)) return;
  var item = libelle.parentElement;
  if (item && item.classList.contains('has-children')) item.classList.toggle('collapsed');
});

function expandAll() {
  arbre.querySelectorAll('li.has-children.collapsed').forEach(function (item) {
    item.classList.remove('collapsed');
  });
}

function collapseAll() {
  arbre.querySelectorAll('li.has-children').forEach(function (item) {
    item.classList.add('collapsed');
  });
}

// Folder items (the root included) in document order, each with the rank of the folder item
// that holds it (-1 for the root). Built at the first search: the tree never changes.
var dossiers = null;
var parents = null;

function indexer() {
  dossiers = [];
  parents = [];
  var rangs = new Map();
  var items = arbre.querySelectorAll('li');
  for (var i = 0; i < items.length; i++) {
    var item = items[i];
    var libelle = item.firstElementChild;
    if (!libelle || !libelle.classList.contains('folder-name')) continue;
    var parent = item.parentElement ? item.parentElement.parentElement : null;
    parents.push(parent && rangs.has(parent) ? rangs.get(parent) : -1);
    rangs.set(item, dossiers.length);
    dossiers.push(item);
  }
}

function effacerMarques() {
  arbre.querySelectorAll('mark.highlight').forEach(function (marque) {
    var parent = marque.parentNode;
    parent.replaceChild(document.createTextNode(marque.textContent), marque);
    parent.normalize();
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

function surligner(libelle, q) {
  var textes = [];
  var parcours = document.createTreeWalker(libelle, NodeFilter.SHOW_TEXT);
  while (parcours.nextNode()) textes.push(parcours.currentNode);
  textes.forEach(function (noeud) {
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

function filterTree(query) {
  var q = String(query).trim().toLowerCase();
  arbre.querySelectorAll('li.hidden').forEach(function (item) {
    item.classList.remove('hidden');
  });
  effacerMarques();
  if (q === '') return;
  if (dossiers === null) indexer();

  var n = dossiers.length;
  var TROUVE = 1;
  var CONTIENT = 2;
  var etat = new Uint8Array(n);
  for (var i = 0; i < n; i++) {
    if (dossiers[i].firstElementChild.textContent.toLowerCase().indexOf(q) !== -1) etat[i] = TROUVE;
  }
  for (var j = n - 1; j >= 0; j--) {
    if (etat[j] !== 0 && parents[j] >= 0) etat[parents[j]] |= CONTIENT;
  }
  var ouverts = new Uint8Array(n);
  for (var r = 0; r < n; r++) {
    var item = dossiers[r];
    if (etat[r] === 0) {
      item.classList.add('hidden');
      continue;
    }
    if ((etat[r] & TROUVE) === 0) continue;
    surligner(item.firstElementChild, q);
    for (var p = parents[r]; p >= 0 && !ouverts[p]; p = parents[p]) {
      ouverts[p] = 1;
      dossiers[p].classList.remove('hidden');
      if (dossiers[p].classList.contains('has-children')) dossiers[p].classList.remove('collapsed');
    }
  }
}
)js";
