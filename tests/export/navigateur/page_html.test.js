// Drives an exported HTML page in a headless Chromium: collapsing, expand/collapse all, the
// live filter and its highlights, and names that look like markup. The page is written by
// tst_page_html_navigateur, which passes its path in PAGE_HTML.
'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const PAGE = process.env.PAGE_HTML;
const PIRATE = '<img src=x onerror=window.__pirate=1>';

let navigateur;
let page;
let refusees = [];

before(async () => {
  assert.ok(PAGE && fs.existsSync(PAGE), 'PAGE_HTML must name the page to test');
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
  // Nothing leaves the machine: the page must work without its web fonts.
  await page.route('**/*', (requete) => {
    if (requete.request().url().startsWith('file:')) return requete.continue();
    refusees.push(requete.request().url());
    return requete.abort();
  });
  await page.goto(pathToFileURL(PAGE).href, { waitUntil: 'load' });
});

// What the test needs to know of the folder item whose name is `nom`.
async function etat(nom) {
  return page.evaluate((n) => {
    for (const l of document.querySelectorAll('.tree-container .folder-name')) {
      const taille = l.querySelector('.node-size');
      const sans_taille = l.textContent.slice(0, l.textContent.length - (taille ? taille.textContent.length : 0));
      if (sans_taille.slice(sans_taille.indexOf(' ') + 1) === n) {
        const li = l.parentElement;
        return {
          classes: li.className,
          visible: l.getClientRects().length > 0,
          marques: Array.from(l.querySelectorAll('mark.highlight')).map((m) => m.textContent),
          texte: l.textContent,
        };
      }
    }
    return null;
  }, nom);
}

async function filtrer(texte) {
  await page.fill('#searchBox', texte);
}

test('the page loads without network and runs no markup from names', async () => {
  assert.ok(refusees.some((u) => u.includes('css')), 'the font style sheet was requested');
  assert.equal(refusees.length > 0, true);
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.evaluate(() => window.__pirate), undefined);
  const pirate = await etat(PIRATE);
  assert.equal(pirate.texte.startsWith('📂 ' + PIRATE), true);
  assert.equal(await page.title(), 'Arborescence — Projet (v2)');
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

test('typing a query opens the path to a deep match and highlights it', async () => {
  await page.evaluate(() => collapseAll());
  await filtrer('CIBLE.prof');
  const cible = await etat('cible.profonde');
  assert.equal(cible.visible, true);
  assert.deepEqual(cible.marques, ['cible.prof']);
  for (const nom of ['alpha', 'beta', 'gamma', 'delta']) {
    const e = await etat(nom);
    assert.equal(e.visible, true, nom);
    assert.doesNotMatch(e.classes, /collapsed|hidden/, nom);
  }
  // Siblings without a match are hidden; files of visible folders stay.
  assert.match((await etat('autre')).classes, /hidden/);
  assert.equal((await etat('autre')).visible, false);
  assert.equal((await etat('a.b (c)')).visible, false);
  assert.equal(await page.locator('.file-name', { hasText: 'fichier_delta.txt' }).isVisible(), true);
  assert.equal(await page.locator('.file-name', { hasText: 'zeta.txt' }).isVisible(), true);
  // The label keeps its text: icon, name and size.
  assert.equal(cible.texte, '📂 cible.profonde0 o · 0 fichier');

  // Clearing shows everything again, with the folders the filter opened still open.
  await filtrer('');
  assert.equal(await page.locator('.tree-container .hidden').count(), 0);
  assert.equal(await page.locator('mark').count(), 0);
  assert.equal((await etat('cible.profonde')).texte, '📂 cible.profonde0 o · 0 fichier');
  assert.doesNotMatch((await etat('delta')).classes, /collapsed/);
  assert.match((await etat('zeta-dossier')).classes, /collapsed/);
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

test('a query that matches nothing hides the whole tree, root included', async () => {
  await filtrer('zzz introuvable');
  assert.match(await page.locator('.root-node').getAttribute('class'), /hidden/);
  assert.equal(await page.locator('.root-name').isVisible(), false);
  await filtrer('');
  assert.equal(await page.locator('.root-name').isVisible(), true);
});

test('a name written as markup stays text through the filter', async () => {
  await filtrer('img src');
  const e = await etat(PIRATE);
  assert.deepEqual(e.marques, ['img src']);
  assert.equal(e.texte.startsWith('📂 ' + PIRATE), true);
  assert.equal(await page.locator('img').count(), 0);
  await filtrer('onerror=window');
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
