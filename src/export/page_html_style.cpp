#include "export/page_html.h"

// The page carries its own colours: they belong to the exported document, which is read
// without the program, so they are spelled out here and not taken from the window's theme.
//
// The horizontal tick from a list's dashed guide to an item is its label's ::before, placed
// against the item (the positioned ancestor) with no `top`: an absolutely positioned child of
// a flex container stays where alignment puts it, so in the label, centred by
// align-items, it sits on the label's middle line. On the item itself a percentage would
// measure the whole item, the subtree of an open folder included.
//
// Every item skips the rendering of its content while it is off screen (content-visibility),
// so that opening every folder of a page of tens of thousands of items lays out only what
// comes into view. That clips what an item draws outside its box: a nested item therefore
// starts where its tick starts (its padding keeps the label in place), and each item is as
// wide as its widest label, so long names still widen the frame's scrolling area. Off screen,
// an item counts for one label's height, an open folder for a screenful whatever it last
// measured: guessed too small, every open folder near the view would be laid out at once. An item
// hidden by the filter keeps an empty box without height, its content skipped: hiding it
// costs the same whatever it holds, where removing its box (or its list's) makes the browser
// walk everything inside it, at each keystroke.
const char STYLE_PAGE_HTML[] =
    R"css(@import url('https://fonts.googleapis.com/css2?family=JetBrains+Mono:wght@400;600&family=Outfit:wght@300;400;600;700&display=swap');

:root {
  --bg: #2b2b2b;
  --surface: #232323;
  --panel: #353535;
  --accent: #2e9c63;
  --accent2: #2e9c63;
  --text: #e6e6e6;
  --subtext: #8a8a8a;
  --border: #454545;
  --line: #3a3a3a;
  --mono: 'JetBrains Mono', monospace;
  --sans: 'Outfit', sans-serif;
}

*, *::before, *::after { box-sizing: border-box; margin: 0; padding: 0; }
body { background: var(--bg); color: var(--text); font-family: var(--sans); min-height: 100vh; padding: 0; }
header { background: linear-gradient(135deg, var(--panel) 0%, #2b2b2b 100%); border-bottom: 3px solid var(--accent); padding: 32px 48px 24px; position: sticky; top: 0; z-index: 100; backdrop-filter: blur(10px); }
header h1 { font-size: 1.8rem; font-weight: 700; letter-spacing: 3px; text-transform: uppercase; color: #fff; margin-bottom: 6px; }
header h1 span { color: var(--accent); }
.meta { display: flex; gap: 24px; flex-wrap: wrap; margin-top: 12px; font-size: 0.82rem; color: var(--subtext); font-family: var(--mono); }
.badge { display: inline-flex; align-items: center; gap: 6px; background: var(--surface); border: 1px solid var(--border); border-radius: 20px; padding: 3px 12px; font-size: 0.78rem; }
.badge.green { border-color: var(--accent2); color: var(--accent2); }
.badge.red { border-color: var(--accent); color: var(--accent); }
.path-bar { background: var(--surface); border: 1px solid var(--border); border-radius: 6px; padding: 8px 16px; margin-top: 14px; font-family: var(--mono); font-size: 0.8rem; color: var(--accent); word-break: break-all; }

main { padding: 36px 48px; max-width: 1100px; margin: 0 auto; }
.controls { display: flex; gap: 10px; margin-bottom: 20px; align-items: center; flex-wrap: wrap; }
.controls button { background: var(--panel); color: var(--text); border: 1px solid var(--border); border-radius: 6px; padding: 7px 16px; cursor: pointer; font-family: var(--sans); font-size: 0.85rem; transition: all .2s; }
.controls button:hover { background: var(--accent); border-color: var(--accent); color: #fff; }
#searchBox { background: var(--surface); border: 1px solid var(--border); border-radius: 6px; padding: 7px 14px; color: var(--text); font-family: var(--mono); font-size: 0.85rem; width: 240px; outline: none; transition: border-color .2s; }
#searchBox:focus { border-color: var(--accent); }
#searchBox::placeholder { color: var(--subtext); }

.tree-container { background: var(--surface); border: 1px solid var(--border); border-radius: 10px; padding: 24px; overflow: auto; }
ul { list-style: none; padding-left: 0; }
ul ul { padding-left: 28px; border-left: 1px dashed var(--line); margin-left: 10px; }
li { margin: 0; position: relative; content-visibility: auto; contain-intrinsic-size: auto 0px auto 28px; width: max-content; min-width: 100%; }
ul ul > li { margin-left: -18px; padding-left: 18px; }
li.has-children:not(.collapsed) { contain-intrinsic-size: 0px 600px; }
li > .folder-name::before, li > .file-name::before { content: ''; position: absolute; left: 0; width: 14px; height: 1px; background: var(--line); }
.level-0 > li > .folder-name::before { display: none; }

.folder-name { display: inline-flex; align-items: center; gap: 8px; padding: 5px 12px; border-radius: 5px; cursor: pointer; transition: background .15s, color .15s; font-family: var(--mono); font-size: 0.88rem; letter-spacing: 0.3px; user-select: none; white-space: nowrap; }
.has-children > .folder-name { color: #d0d0d0; font-weight: 600; }
.leaf > .folder-name { color: var(--subtext); }
.file-item > .file-name { color: #6a6a6a; font-size: 0.82rem; padding: 3px 12px; display: inline-flex; align-items: center; gap: 8px; font-family: var(--mono); }
.file-item > .file-name:hover { color: #9a9a9a; }
.root-node > .root-name { color: #2e9c63 !important; font-size: 1rem; font-weight: 700; letter-spacing: 1px; border-left: none !important; }
.node-size { margin-left: 10px; color: var(--subtext); font-family: var(--mono); font-size: 0.72rem; font-weight: 400; letter-spacing: 0; }
.folder-name:hover { background: rgba(46, 156, 99, 0.15); color: #fff !important; }

.has-children > .folder-name::after { content: '▾'; color: var(--accent); font-size: 0.75rem; margin-left: 4px; }
.has-children.collapsed > .folder-name::after { content: '▸'; }
.has-children.collapsed > ul { display: none; }
.level-1 > li > .folder-name { border-left: 2px solid #2e9c63; }
.level-2 > li > .folder-name { border-left: 2px solid #2f7d55; }
.level-3 > li > .folder-name { border-left: 2px solid var(--accent); }
.level-4 > li > .folder-name { border-left: 2px solid #2e9c63; }
.level-5 > li > .folder-name { border-left: 2px solid #6a6a6a; }
.highlight { background: rgba(46,156,99,.25); color: #fff !important; border-radius: 3px; }
::highlight(filtre) { background-color: rgba(46,156,99,.25); color: #fff; }
.filter-count { font-family: var(--mono); font-size: 0.8rem; color: var(--subtext); }
.no-match { font-family: var(--mono); font-size: 0.88rem; color: var(--subtext); padding: 5px 12px; overflow-wrap: anywhere; }
.hidden { display: none !important; }
li.hidden { display: list-item !important; content-visibility: hidden; contain-intrinsic-size: 0px 0px; }
.etat { margin-left: 10px; padding: 0 8px; border: 1px solid var(--border); border-radius: 10px; font-family: var(--mono); font-size: 0.72rem; font-weight: 400; letter-spacing: 0; color: var(--subtext); }
.etat.etat-ajoute, .badge.etat-ajoute { color: #4fc37f; border-color: #4fc37f; }
.etat.etat-supprime, .badge.etat-supprime { color: #e06c6c; border-color: #e06c6c; }
.etat.etat-agrandi, .badge.etat-agrandi { color: #e0a84f; border-color: #e0a84f; }
.etat.etat-reduit, .badge.etat-reduit { color: #5fa8e0; border-color: #5fa8e0; }
.etat.etat-modifie, .badge.etat-modifie { color: #b58ee6; border-color: #b58ee6; }
li.etat-supprime > .folder-name, li.etat-supprime > .file-name { text-decoration: line-through; }
footer { text-align: center; padding: 24px; font-size: 0.78rem; color: var(--subtext); border-top: 1px solid var(--border); font-family: var(--mono); }
)css";
