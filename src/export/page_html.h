#pragma once

// The fixed parts of the exported HTML page: its style sheet and its script, each written
// between its element's tags exactly as they are here (UTF-8, lines ended by LF, final LF).
extern const char STYLE_PAGE_HTML[];
extern const char SCRIPT_PAGE_HTML[];
