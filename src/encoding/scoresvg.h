#pragma once

#include <string>

#include "notation/scoresigns.h"

// The engraved score as SVG: every sign of every system (notation/scoresigns.h), in staff
// spaces, the glyphs as text in the music font `musicfamily` (LilyPond's Emmentaler 20), in
// the current colour. Each event's signs carry its bar and index (data-bar, data-event), so
// that a page can mark the note being played.
std::string scoresvg(const EngravedScore& score, double widthspaces, const std::string& musicfamily);
