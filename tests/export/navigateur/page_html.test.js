// Drives an exported HTML page in a headless Chromium: collapsing, expand/collapse all, the
// live filter (its matches, count and highlights, what it hides and the folders it opens and
// leaves open), names that look like markup, and how fast the buttons and the filter answer
// on a very large page. The pages are written by tst_page_html_navigateur, which passes their
// paths: PAGE_HTML (folders and files, with sizes), PAGE_HTML_DOSSIERS (folders only),
// PAGE_HTML_GRANDE (more than 5,000 nodes), PAGE_HTML_CHAINE (a chain of PROFONDEUR_CHAINE
// folders) and PAGE_HTML_ENORME (70,000 nodes with sizes).
//
// An item counts as shown when the browser would show it (checkVisibility): the page keeps
// the box of an item it hides, empty and without height.
'use strict';

const { test, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const PAGE = process.env.PAGE_HTML;
const PAGE_DOSSIERS = process.env.PAGE_HTML_DOSSIERS;
const PAGE_GRANDE = process.env.PAGE_HTML_GRANDE;
const PAGE_CHAINE = process.env.PAGE_HTML_CHAINE;
const PAGE_ENORME = process.env.PAGE_HTML_ENORME;
const PROFONDEUR_CHAINE = Number(process.env.PROFONDEUR_CHAINE);
const PIRATE = '<img src=x onerror=window.__pirate=1>';

let navigateur;
let page;
let refusees = [];
let erreurs = [];

before(async () => {
  for (const chemin of [PAGE, PAGE_DOSSIERS, PAGE_GRANDE, PAGE_CHAINE, PAGE_ENORME]) {
    assert.ok(chemin && fs.existsSync(chemin), 'PAGE_HTML* must name the pages to test');
  }
  // playwright starts the browser on a fresh profile folder of its own.
  navigateur = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
});

after(async () => {
  if (navigateur) await navigateur.close();
});

beforeEach(async () => {
  page = await navigateur.newPage();
  refusees = [];
  erreurs = [];
  page.on('pageerror', (erreur) => erreurs.push(erreur));
  // Nothing leaves the machine: the page must work without its web fonts.
  await page.route('**/*', (requete) => {
    if (requete.request().url().startsWith('file:')) return requete.continue();
    refusees.push(requete.request().url());
    return requete.abort();
  });
  await ouvrir(PAGE);
});

afterEach(async () => {
  assert.deepEqual(erreurs.map(String), [], 'the page\'s script failed');
  await page.close();
});

async function ouvrir(chemin) {
  await page.goto(pathToFileURL(chemin).href, { waitUntil: 'load' });
}

// An item's label: its first child, or the element after it where the browser stopped
// nesting (a chain hundreds of folders deep).
const LIBELLE_DE = `(li) => li.firstElementChild || li.nextElementSibling`;

// A label's name: its text without the icon and the size.
const NOM_DE = `(l) => {
  const taille = l.querySelector('.node-size');
  const sans_taille = l.textContent.slice(0, l.textContent.length - (taille ? taille.textContent.length : 0));
  return sans_taille.slice(sans_taille.indexOf(' ') + 1);
}`;

// Whether the browser shows an element (its own box and every box around it).
const MONTRE = `(e) => e !== null && e.checkVisibility()`;

// The marked text of a label: ranges of the page's highlight, or <mark> elements.
const MARQUES_DE = `(l) => {
  const marques = [];
  const surlignage = window.CSS && CSS.highlights ? CSS.highlights.get('filtre') : undefined;
  if (surlignage) {
    for (const plage of surlignage) {
      if (!l.contains(plage.startContainer)) continue;
      const r = document.createRange();
      r.setStart(plage.startContainer, plage.startOffset);
      r.setEnd(plage.endContainer, plage.endOffset);
      marques.push(r.toString());
    }
  }
  for (const m of l.querySelectorAll('mark.highlight')) marques.push(m.textContent);
  return marques;
}`;

// What the test needs to know of the item whose name is `nom`, as the page shows it.
async function etat(nom) {
  return page.evaluate(([n, nomDe, montreDe, marquesDe]) => {
    const nom_de = eval(nomDe);
    const montre = eval(montreDe);
    const libelles = Array.from(document.querySelectorAll(
      '.tree-container .folder-name, .tree-container .file-name')).filter((l) => nom_de(l) === n);
    if (libelles.length === 0) return null;
    const l = libelles.find(montre) || libelles[0];
    return {
      classes: l.parentElement.className,
      visible: montre(l),
      marques: eval(marquesDe)(l),
      texte: l.textContent,
    };
  }, [nom, NOM_DE, MONTRE, MARQUES_DE]);
}

// The names of the items shown, from top to bottom (the tree's items are shown in document
// order; positions are not read, as the page lays out only what is near the view).
async function visibles() {
  return page.evaluate(([nomDe, libelleDe, montreDe]) => {
    const nom_de = eval(nomDe);
    return Array.from(document.querySelectorAll('.tree-container li'))
      .map(eval(libelleDe))
      .filter(eval(montreDe))
      .map(nom_de);
  }, [NOM_DE, LIBELLE_DE, MONTRE]);
}

// The names of the folded folders, in document order.
async function plies() {
  return page.evaluate((nomDe) => Array.from(document.querySelectorAll('.tree-container li.collapsed'))
    .map((li) => eval(nomDe)(li.firstElementChild)), NOM_DE);
}

// Everything the reader sees of the tree: each item's classes, text and whether it is shown,
// the marks, and the filter's lines.
async function vue() {
  return page.evaluate(([libelleDe, montreDe]) => {
    const libelle_de = eval(libelleDe);
    const montre = eval(montreDe);
    const tree = document.querySelector('.tree-container > ul.level-0');
    const surlignage = window.CSS && CSS.highlights ? CSS.highlights.get('filtre') : undefined;
    return {
      items: Array.from(tree.querySelectorAll('li')).map((li) =>
        [li.className, libelle_de(li).textContent, montre(libelle_de(li))]),
      marques: document.querySelectorAll('mark').length + (surlignage ? surlignage.size : 0),
      compte: montre(document.querySelector('.filter-count')),
      aucune: montre(document.querySelector('.no-match')),
    };
  }, [LIBELLE_DE, MONTRE]);
}

// Waits until every match of the active query is marked: the page marks the first ones at
// once and the others while it is idle.
async function marquesPosees(nombre) {
  await page.waitForFunction((n) => {
    const surlignage = window.CSS && CSS.highlights ? CSS.highlights.get('filtre') : undefined;
    return (surlignage ? surlignage.size : 0) + document.querySelectorAll('mark.highlight').length >= n;
  }, nombre, { polling: 'raf', timeout: 120000 });
}

async function filtrer(texte) {
  await page.fill('#searchBox', texte);
}

async function compte() {
  const c = page.locator('.filter-count');
  return (await c.isVisible()) ? c.textContent() : null;
}

test('the page loads without network and runs no markup from names', async () => {
  assert.ok(refusees.some((u) => u.includes('css')), 'the font style sheet was requested');
  assert.equal(refusees.length > 0, true);
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.evaluate(() => window.__pirate), undefined);
  const pirate = await etat(PIRATE);
  assert.equal(pirate.texte.startsWith('📂 ' + PIRATE), true);
  assert.equal(await page.title(), 'Arborescence — Projet (v2)');
  assert.equal(await page.getAttribute('#searchBox', 'placeholder'), '🔍 Filtrer les dossiers et fichiers…');
  assert.equal(await compte(), null);
  assert.equal(await page.locator('.no-match').isVisible(), false);
});

test('clicking a folder label collapses and reopens it; leaves and files do nothing', async () => {
  await page.locator('.root-name').click();
  assert.match((await etat('alpha')).classes, /has-children/);
  assert.equal((await etat('alpha')).visible, false);
  assert.match(await page.locator('.root-node').getAttribute('class'), /collapsed/);
  await page.locator('.root-name').click();
  assert.equal((await etat('alpha')).visible, true);

  await page.locator('.folder-name', { hasText: 'beta' }).first().click();
  assert.match((await etat('beta')).classes, /collapsed/);
  assert.equal((await etat('gamma')).visible, false);

  await page.locator('.folder-name', { hasText: 'a.b (c)' }).click();
  assert.equal((await etat('a.b (c)')).classes, 'leaf');
  await page.locator('.file-name', { hasText: 'zeta.txt' }).click();
  assert.equal(await page.locator('.collapsed').count(), 1);
});

test('collapseAll leaves only the root label; expandAll reopens everything', async () => {
  await page.evaluate(() => collapseAll());
  assert.equal(await page.locator('li.has-children:not(.collapsed)').count(), 0);
  assert.equal(await page.locator('.root-name').isVisible(), true);
  assert.equal((await etat('alpha')).visible, false);
  assert.equal(await page.locator('.file-name', { hasText: 'zeta.txt' }).isVisible(), false);

  await page.getByRole('button', { name: '⊞ Tout déplier' }).click();
  assert.equal(await page.locator('.collapsed').count(), 0);
  assert.equal((await etat('cible.profonde')).visible, true);
  await page.getByRole('button', { name: '⊟ Tout replier' }).click();
  assert.equal(await page.locator('li.has-children.collapsed').count(),
    await page.locator('li.has-children').count());
});

test('typing a query opens the path to a deep match and highlights it; clearing keeps that path open', async () => {
  await page.evaluate(() => collapseAll());
  await filtrer('CIBLE.prof');
  const cible = await etat('cible.profonde');
  assert.equal(cible.visible, true);
  assert.deepEqual(cible.marques, ['cible.prof']);
  for (const nom of ['alpha', 'beta', 'gamma', 'delta']) {
    const e = await etat(nom);
    assert.equal(e.visible, true, nom);
    assert.doesNotMatch(e.classes, /collapsed/, nom);
  }
  // Items without a match are hidden, files as well as folders.
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'cible.profonde']);
  // The label keeps its text: icon, name and size.
  assert.equal(cible.texte, '📂 cible.profonde0 o · 0 fichier');
  assert.equal(await compte(), '1 correspondance(s)');

  // Clearing shows everything again, nothing marked or hidden, and the folders the filter
  // opened stay open: the root and the path down to the match; the others stay folded.
  await filtrer('');
  assert.deepEqual(await plies(), ['profond6', 'profond7', 'zeta-dossier']);
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'cible.profonde',
    'profond6', 'fichier_delta.txt', 'autre', 'readme.txt', 'a.b (c)', 'axb (c)', PIRATE, 'Été été',
    'deux?lignes?fin', 'zeta-dossier', 'zeta.txt']);
  const apres = await vue();
  assert.equal(apres.marques, 0);
  assert.equal(apres.items.some(([classes]) => /hidden/.test(classes)), false);
  assert.equal(apres.compte, false);
});

test('the filter counts and shows the matching files and folders, in the tree\'s order', async () => {
  const cas = [
    ['txt', '4 correspondance(s)',
      ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'fichier_delta.txt', 'readme.txt', 'zeta-dossier', 'z.txt',
        'zeta.txt']],
    // An open matching folder shows its files, not its subfolders that hold no match.
    ['zeta', '2 correspondance(s)', ['Projet (v2)', 'zeta-dossier', 'z.txt', 'zeta.txt']],
    ['alpha', '1 correspondance(s)', ['Projet (v2)', 'alpha', 'readme.txt']],
    ['delta', '2 correspondance(s)', ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'fichier_delta.txt']],
    ['z.txt', '1 correspondance(s)', ['Projet (v2)', 'zeta-dossier', 'z.txt']],
    ['profond', '4 correspondance(s)',
      ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'cible.profonde', 'profond6', 'profond7', 'profond8']],
    ['PROFOND7', '1 correspondance(s)', ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'profond6', 'profond7']],
    // The root matches (its size): its own files show.
    ['ko', '3 correspondance(s)', ['Projet (v2)', 'alpha', 'readme.txt', 'zeta.txt']],
  ];
  for (const [requete, attendu, noms] of cas) {
    await filtrer(requete);
    assert.equal(await compte(), attendu, requete);
    assert.deepEqual(await visibles(), noms, requete);
    assert.equal(await page.locator('.no-match').isVisible(), false, requete);
  }
});

test('a query typed key by key, then shortened, shows what it shows typed at once', async () => {
  const montre = async (requete) => {
    await filtrer(requete);
    return [await compte(), await visibles()];
  };
  // Each query alone on a fresh page, then the same queries one after the other.
  const attendus = {};
  for (const requete of ['pro', 'profond7', 'profon', 'a', 'a.', 'a.b']) {
    await ouvrir(PAGE);
    attendus[requete] = await montre(requete);
  }
  await ouvrir(PAGE);
  await page.focus('#searchBox');
  const apres = async (requete) => assert.deepEqual([await compte(), await visibles()], attendus[requete], requete);
  for (const touche of 'pro') await page.keyboard.type(touche);
  await apres('pro');
  for (const touche of 'fond7') await page.keyboard.type(touche);
  await apres('profond7');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await apres('profon');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('a');
  await apres('a');
  await page.keyboard.type('.');
  await apres('a.');
  await page.keyboard.type('b');
  await apres('a.b');
});

test('while filtering, folders fold and unfold as always; a folded matching folder stays folded', async () => {
  // Folded before the query: the match shows folded, its file hidden until it is opened.
  await page.locator('.folder-name', { hasText: 'zeta-dossier' }).click();
  await filtrer('zeta');
  assert.deepEqual(await visibles(), ['Projet (v2)', 'zeta-dossier', 'zeta.txt']);
  assert.match((await etat('zeta-dossier')).classes, /collapsed/);
  await page.locator('.folder-name:visible', { hasText: 'zeta-dossier' }).click();
  assert.deepEqual(await visibles(), ['Projet (v2)', 'zeta-dossier', 'z.txt', 'zeta.txt']);

  await filtrer('gamma');
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma']);
  await page.locator('.folder-name:visible', { hasText: 'beta' }).click();
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta']);
  await page.locator('.folder-name:visible', { hasText: 'beta' }).click();
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma']);
  // The buttons fold and unfold every folder; what the filter hides stays hidden.
  await page.getByRole('button', { name: '⊟ Tout replier' }).click();
  assert.deepEqual(await visibles(), ['Projet (v2)']);
  await page.getByRole('button', { name: '⊞ Tout déplier' }).click();
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma']);
  assert.equal(await page.locator('li.collapsed').count(), 0);

  // Typing the same query again opens the path to its matches again.
  await page.locator('.folder-name:visible', { hasText: 'alpha' }).click();
  await filtrer('gamm');
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma']);
});

test('a dot or a parenthesis in the query matches only itself', async () => {
  await filtrer('a.b (');
  assert.deepEqual((await etat('a.b (c)')).marques, ['a.b (']);
  assert.equal((await etat('a.b (c)')).visible, true);
  assert.equal((await etat('axb (c)')).visible, false);
  await filtrer('.');
  assert.deepEqual((await etat('cible.profonde')).marques, ['.']);
  assert.equal((await etat('gamma')).visible, true); // holds a match
  assert.equal((await etat('autre')).visible, false);
});

test('every occurrence is marked, letter case ignored', async () => {
  await filtrer('été');
  const e = await etat('Été été');
  assert.deepEqual(e.marques, ['Été', 'été']);
  await filtrer(' ko ');
  // The query is trimmed; the size annotation is part of what is searched.
  assert.deepEqual((await etat('Projet (v2)')).marques, ['Ko']);
});

test('without the Highlight API, matches are marked with <mark> elements, taken out when the query changes', async () => {
  await page.addInitScript(() => {
    delete window.Highlight;
  });
  await ouvrir(PAGE);
  const avant = await vue();
  await filtrer('été');
  assert.deepEqual((await etat('Été été')).marques, ['Été', 'été']);
  assert.equal(await page.locator('mark.highlight').count(), 2);
  assert.equal((await etat('Été été')).texte, '📂 Été été0 o · 0 fichier');
  await filtrer('img src');
  assert.deepEqual((await etat(PIRATE)).marques, ['img src']);
  assert.equal(await page.locator('mark.highlight').count(), 1);
  assert.equal(await page.locator('img').count(), 0);
  // Nothing was folded on this open page: clearing gives back every label as written.
  await filtrer('');
  assert.deepEqual(await vue(), avant);
  assert.equal(await page.evaluate(() => window.__pirate), undefined);
});

test('a query that matches nothing hides the whole tree and says so; clearing keeps the folders it opened', async () => {
  await page.evaluate(() => collapseAll());
  await filtrer('profond7');
  await filtrer('<b>zzz</b>  ');
  assert.equal(await page.locator('.root-name:visible').count(), 0);
  assert.deepEqual(await visibles(), []);
  assert.match(await page.locator('.root-node').getAttribute('class'), /hidden/);
  const ligne = page.locator('.no-match');
  assert.equal(await ligne.isVisible(), true);
  assert.equal(await ligne.textContent(), 'Aucune correspondance pour « <b>zzz</b> »');
  assert.equal(await page.locator('.no-match b').count(), 0);
  assert.equal(await compte(), '0 correspondance(s)');
  await filtrer('');
  assert.equal(await page.locator('.root-name:visible').count(), 1);
  assert.equal(await ligne.isVisible(), false);
  assert.equal(await compte(), null);
  assert.deepEqual(await plies(), ['profond7', 'zeta-dossier']);
  assert.deepEqual(await visibles(), ['Projet (v2)', 'alpha', 'beta', 'gamma', 'delta', 'cible.profonde',
    'profond6', 'profond7', 'fichier_delta.txt', 'autre', 'readme.txt', 'a.b (c)', 'axb (c)', PIRATE, 'Été été',
    'deux?lignes?fin', 'zeta-dossier', 'zeta.txt']);
});

test('a page without files filters folders and says so', async () => {
  await ouvrir(PAGE_DOSSIERS);
  assert.equal(await page.getAttribute('#searchBox', 'placeholder'), '🔍 Filtrer les dossiers…');
  await filtrer('profonde');
  assert.equal(await compte(), '1 correspondance(s)');
  assert.deepEqual(await visibles(), ['Dossiers', 'alpha', 'beta', 'cible.profonde']);
  assert.deepEqual((await etat('cible.profonde')).marques, ['profonde']);
  // A matching folder shows; its subfolders that hold no match do not.
  await filtrer('alpha');
  assert.deepEqual(await visibles(), ['Dossiers', 'alpha']);
});

test('a page of more than 5,000 nodes opens on the root\'s children; the folders the filter opens stay open', async () => {
  await ouvrir(PAGE_GRANDE);
  const dossiers = Array.from({ length: 50 }, (_, i) => `dossier_${String(i).padStart(2, '0')}`);
  assert.deepEqual(await visibles(), ['Grande', ...dossiers]);
  await page.locator('.folder-name', { hasText: 'dossier_03' }).click();
  assert.equal((await etat('sous_03')).visible, true);
  assert.equal((await etat('fichier_03_000.txt')).visible, false);

  await filtrer('fichier_07_05');
  assert.equal(await compte(), '10 correspondance(s)');
  const fichiers = (n, debut, fin) => Array.from({ length: fin - debut }, (_, i) => `fichier_${n}_${String(debut + i).padStart(3, '0')}.txt`);
  assert.deepEqual(await visibles(), ['Grande', 'dossier_07', 'sous_07', ...fichiers('07', 50, 60)]);
  // A matching folder that is folded shows folded; opened, it shows its files.
  await filtrer('sous_07');
  assert.deepEqual(await visibles(), ['Grande', 'dossier_07', 'sous_07', ...fichiers('07', 0, 100)]);
  await filtrer('sous_08');
  assert.deepEqual(await visibles(), ['Grande', 'dossier_08', 'sous_08']);
  assert.match((await etat('sous_08')).classes, /collapsed/);

  await filtrer('');
  assert.deepEqual(await visibles(), ['Grande', ...dossiers.slice(0, 3), 'dossier_03', 'sous_03',
    ...dossiers.slice(4, 7), 'dossier_07', 'sous_07', ...fichiers('07', 0, 100), 'dossier_08', 'sous_08',
    ...dossiers.slice(9)]);
});

test('a query that matches a thousand items shows them all, in order, and marks them all', async () => {
  await ouvrir(PAGE_GRANDE);
  await filtrer('fichier_0');
  assert.equal(await compte(), '1000 correspondance(s)');
  const attendus = ['Grande'];
  for (let i = 0; i < 10; i++) {
    const n = String(i).padStart(2, '0');
    attendus.push(`dossier_${n}`, `sous_${n}`);
    for (let j = 0; j < 100; j++) attendus.push(`fichier_${n}_${String(j).padStart(3, '0')}.txt`);
  }
  assert.deepEqual(await visibles(), attendus);
  await marquesPosees(1000);
  assert.deepEqual((await etat('fichier_09_099.txt')).marques, ['fichier_0']);
  // A new query drops the marks of the previous one, even those still to be placed.
  await filtrer('fichier_09_099');
  await filtrer('fichier_0');
  await filtrer('dossier_00');
  await marquesPosees(1);
  assert.deepEqual((await etat('fichier_09_099.txt')).marques, []);
  assert.equal(await page.evaluate(() => CSS.highlights.get('filtre').size), 1);
  await filtrer('');
  assert.deepEqual(await vue().then((v) => v.marques), 0);
});

test('a chain of folders deeper than the browser nests is searched, folded and given back', async () => {
  await ouvrir(PAGE_CHAINE);
  const avant = await vue();
  assert.equal(avant.items.length, PROFONDEUR_CHAINE + 2);
  assert.equal((await etat('fond.txt')).visible, true);
  for (const [requete, nom] of [['fond.txt', 'fond.txt'], [`niveau_${PROFONDEUR_CHAINE - 1}`, `niveau_${PROFONDEUR_CHAINE - 1}`]]) {
    await filtrer(requete);
    assert.equal(await compte(), '1 correspondance(s)', requete);
    assert.equal((await etat('niveau_1')).visible, true, requete);
    assert.equal((await etat(nom)).visible, true, requete);
    assert.deepEqual((await etat(nom)).marques, [requete], requete);
  }
  await filtrer('zzz');
  assert.equal((await etat('fond.txt')).visible, false);
  // Nothing was folded: clearing gives the page back as it was.
  await filtrer('');
  assert.deepEqual(await vue(), avant);
  await page.evaluate(() => collapseAll());
  assert.deepEqual(await visibles(), ['Chaine']);
  await page.evaluate(() => expandAll());
  assert.equal((await etat('fond.txt')).visible, true);
});

test('a name written as markup stays text through the filter', async () => {
  await filtrer('img src');
  const e = await etat(PIRATE);
  assert.deepEqual(e.marques, ['img src']);
  assert.equal(e.texte.startsWith('📂 ' + PIRATE), true);
  assert.equal(await page.locator('img').count(), 0);
  await filtrer('onerror=window');
  await page.locator('.folder-name:visible', { hasText: 'onerror' }).click();
  await filtrer('');
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.evaluate(() => window.__pirate), undefined);
});

test('control characters in a name are shown and searched as "?"', async () => {
  // The name is "deux", a line feed, "lignes", U+0085 and "fin".
  const e = await etat('deux?lignes?fin');
  assert.ok(e, 'the label shows each control character as "?"');
  assert.equal(e.visible, true);
  await filtrer('deux?lignes?');
  assert.deepEqual((await etat('deux?lignes?fin')).marques, ['deux?lignes?']);
  assert.equal((await etat('deux?lignes?fin')).visible, true);
  await filtrer('deux lignes');
  assert.equal((await etat('deux?lignes?fin')).visible, false);
});

test('depth bands, arrows and the hidden class come from the style sheet', async () => {
  const couleurs = await page.evaluate(() => {
    const bande = (selecteur) => getComputedStyle(document.querySelector(selecteur)).borderLeftColor;
    return {
      niveau1: bande('.level-1 > li > .folder-name'),
      niveau2: bande('.level-2 > li > .folder-name'),
      niveau5: bande('.level-5 > li > .folder-name'),
      racine: getComputedStyle(document.querySelector('.root-name')).color,
      fleche: getComputedStyle(document.querySelector('.root-name'), '::after').content,
      feuille: getComputedStyle(document.querySelector('.leaf > .folder-name'), '::after').content,
      profondes: document.querySelectorAll('ul.level-5').length,
    };
  });
  assert.equal(couleurs.niveau1, 'rgb(46, 156, 99)');
  assert.equal(couleurs.niveau2, 'rgb(47, 125, 85)');
  assert.equal(couleurs.niveau5, 'rgb(106, 106, 106)');
  assert.equal(couleurs.racine, 'rgb(46, 156, 99)');
  assert.equal(couleurs.fleche, '"▾"');
  assert.equal(couleurs.feuille, 'none');
  assert.ok(couleurs.profondes >= 2, 'lists below level 5 keep the class level-5');
  await page.locator('.root-name').click();
  assert.equal(await page.evaluate(() =>
    getComputedStyle(document.querySelector('.root-name'), '::after').content), '"▸"');
});

// Where each item's horizontal guide tick is drawn, in page coordinates, with its label's box.
// The tick is a ::before pseudo-element, of the item or of its label; either way its
// containing block is the item (the positioned ancestor), so its used top and left are
// offsets from the item's box.
async function traits() {
  return page.evaluate(() => Array.from(document.querySelectorAll('.tree-container li')).map((li) => {
    const libelle = li.firstElementChild;
    const item = li.getBoundingClientRect();
    const boite = libelle.getBoundingClientRect();
    let trait = null;
    for (const porteur of [li, libelle]) {
      const s = getComputedStyle(porteur, '::before');
      if (s.content === 'none' || s.display === 'none') continue;
      const haut = item.top + parseFloat(s.top);
      const gauche = item.left + parseFloat(s.left);
      trait = { haut, bas: haut + parseFloat(s.height), gauche, droite: gauche + parseFloat(s.width) };
    }
    return {
      nom: libelle.textContent,
      racine: li.classList.contains('root-node'),
      ouvert: li.classList.contains('has-children') && !li.classList.contains('collapsed'),
      hauteur_item: item.height,
      libelle: { haut: boite.top, bas: boite.bottom, gauche: boite.left },
      trait,
    };
  }));
}

function verifier_traits(liste) {
  for (const t of liste) {
    if (t.racine) {
      assert.equal(t.trait, null, 'the root has no tick');
      continue;
    }
    assert.ok(t.trait, `${t.nom}: no tick`);
    const centre = (t.trait.haut + t.trait.bas) / 2;
    const milieu = (t.libelle.haut + t.libelle.bas) / 2;
    assert.ok(centre > t.libelle.haut && centre < t.libelle.bas,
      `${t.nom}: tick at ${centre}, label from ${t.libelle.haut} to ${t.libelle.bas}`);
    assert.ok(Math.abs(centre - milieu) <= 1, `${t.nom}: tick at ${centre}, label middle ${milieu}`);
    assert.ok(t.trait.droite <= t.libelle.gauche, `${t.nom}: the tick runs into its label`);
  }
}

test('each guide tick sits on its label\'s middle line, open folders included', async () => {
  const ouverts = await traits();
  // The case that matters: open folders whose item is far taller than their label.
  const alpha = ouverts.find((t) => t.nom.startsWith('📁 alpha'));
  assert.ok(alpha.ouvert && alpha.hauteur_item > 4 * (alpha.libelle.bas - alpha.libelle.haut));
  assert.ok(ouverts.some((t) => t.nom.startsWith('📄 ')), 'files have ticks too');
  verifier_traits(ouverts);
  // Collapsed, then filtered: the labels move, the ticks follow.
  await page.evaluate(() => collapseAll());
  await page.locator('.root-name').click();
  verifier_traits((await traits()).filter((t) => t.hauteur_item > 0));
  await filtrer('profond7');
  verifier_traits((await traits()).filter((t) => t.hauteur_item > 0));
});

// Times `code` run in the page: from just before it to the second animation frame after it,
// so that the style, layout and painting it calls for are counted; and, apart, the time until
// its script and the style and layout it calls for are done (forced at once).
async function chronometrer(code) {
  return page.evaluate((c) => new Promise((fini) => {
    const debut = performance.now();
    (0, eval)(c);
    void document.body.offsetHeight;
    const travail = performance.now() - debut;
    requestAnimationFrame(() => requestAnimationFrame(() => fini({ travail, image: performance.now() - debut })));
  }), code);
}

// A keystroke in the filter box: the field's new value and its input event, as the browser
// sends it.
function frappe(valeur) {
  return `(() => { const c = document.getElementById('searchBox'); c.value = ${JSON.stringify(valeur)};`
    + ` c.dispatchEvent(new Event('input', { bubbles: true })); })()`;
}

test('on a page of 70,000 nodes, the buttons answer within 200 ms and each keystroke within 50 ms', async (t) => {
  // Two runs, each on a freshly opened page (folded below the root's children): queries typed
  // key by key, one pasted and the box cleared, as the page benchmark types them (the first
  // key opens every folder of the page, as the path to its matches); then the buttons.
  const frappes = [];
  const taper = (mot) => {
    for (let i = 1; i <= mot.length; i++) {
      frappes.push({ nom: `« ${mot.slice(0, i)} »`, code: frappe(mot.slice(0, i)), limite: 50, mesure: 'travail' });
    }
  };
  taper('dossier_5');
  taper('fichier_13');
  taper('zzz');
  frappes.push({ nom: 'collé « fichier_1 »', code: frappe('fichier_1'), limite: 50, mesure: 'travail' });
  frappes.push({ nom: 'effacé', code: frappe(''), limite: 50, mesure: 'travail' });
  const boutons = ['expandAll()', 'collapseAll()', 'expandAll()', 'collapseAll()']
    .map((code) => ({ nom: code, code, limite: 200, mesure: 'image' }));

  // The machine running the test may be busy: each step keeps the best of a few passes.
  const PASSES = 5;
  const lents = [];
  for (const etapes of [frappes, boutons]) {
    const meilleurs = etapes.map(() => Infinity);
    const toutes = etapes.map(() => []);
    for (let passe = 0; passe < PASSES; passe++) {
      await ouvrir(PAGE_ENORME);
      assert.equal(await page.locator('li').count(), 70001);
      // The page reads its tree for the filter while it is idle after it is shown.
      await page.waitForFunction(() => indexes === nb, null, { polling: 100, timeout: 120000 });
      for (let i = 0; i < etapes.length; i++) {
        const temps = (await chronometrer(etapes[i].code))[etapes[i].mesure];
        toutes[i].push(temps);
        meilleurs[i] = Math.min(meilleurs[i], temps);
      }
      if (etapes.every((e, i) => meilleurs[i] <= e.limite)) break;
    }
    etapes.forEach((e, i) => {
      t.diagnostic(`${e.nom.padEnd(22)} ${e.mesure} ${toutes[i].map((x) => x.toFixed(1)).join(' / ')} ms`);
      if (meilleurs[i] > e.limite) lents.push(`${e.nom}: ${meilleurs[i].toFixed(1)} ms (limit ${e.limite} ms)`);
    });
  }
  assert.deepEqual(lents, []);

  // What the buttons leave is what they say: every folder open, then only the root shown.
  await ouvrir(PAGE_ENORME);
  await page.evaluate(() => expandAll());
  assert.equal(await page.locator('li.collapsed').count(), 0);
  assert.equal(await page.locator('.file-name', { hasText: 'fichier_12.txt' }).isVisible(), true);
  // A folder opened by the button folds at the first click.
  const rang = await page.evaluate((nomDe) => Array.from(document.querySelectorAll('.tree-container li'))
    .findIndex((li) => eval(nomDe)(li.firstElementChild) === 'dossier_2'), NOM_DE);
  const item = page.locator('.tree-container li').nth(rang);
  await item.locator('> .folder-name').click();
  assert.match(await item.getAttribute('class'), /collapsed/);
  await item.locator('> .folder-name').click();
  assert.doesNotMatch(await item.getAttribute('class'), /collapsed/);
  await page.evaluate(() => collapseAll());
  assert.equal(await page.locator('li.has-children:not(.collapsed)').count(), 0);
  assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('.tree-container li'))
    .filter((li) => li.firstElementChild.checkVisibility()).length), 1);
});

test('in a narrow window, labels wider than the frame are drawn whole and reached by scrolling it', async () => {
  await page.setViewportSize({ width: 420, height: 700 });
  const debordements = await page.evaluate(() => {
    const cadre = document.querySelector('.tree-container');
    const gauche = cadre.getBoundingClientRect().left - cadre.scrollLeft + cadre.clientLeft;
    const fautes = [];
    let plus_large = 0;
    for (const li of document.querySelectorAll('.tree-container li')) {
      const libelle = li.firstElementChild;
      if (!libelle.checkVisibility()) continue;
      const droite = libelle.getBoundingClientRect().right;
      plus_large = Math.max(plus_large, droite - gauche);
      // An item clips what it draws (it skips its content off screen): its box must hold its
      // label, and every item around it too.
      for (let haut = li; haut && haut.tagName === 'LI'; haut = haut.parentElement.closest('li')) {
        if (haut.getBoundingClientRect().right + 0.5 < droite) fautes.push(libelle.textContent);
      }
    }
    return { fautes, plus_large, defilable: cadre.scrollWidth, visible: cadre.clientWidth };
  });
  assert.ok(debordements.plus_large > debordements.visible, 'some label is wider than the frame');
  assert.deepEqual(debordements.fautes, []);
  assert.ok(debordements.defilable + 1 >= debordements.plus_large,
    `the frame scrolls over ${debordements.defilable} px, the widest label ends at ${debordements.plus_large} px`);
});
