#pragma once
// The order the strokes of a frame are drawn in, and how the workers share them without it
// depending on how many there are. The work plane is cut into square tiles at least twice as wide
// as a stroke reaches from its start (tracing, stamps, the frame-size repaint), so strokes that
// start in tiles that do not touch, not even at a corner, never read or write the same pixel.
// The tiles are drawn one after another in a fixed order that looks random, each tile its own
// strokes in their order; a tile waits only for the earlier tiles among its eight neighbours.
// Tiles far apart are drawn side by side, and the drawing is the one a single worker makes
// drawing the tiles in that order: the same with any number of workers, in any timing.

#include <cstdint>
#include <functional>

namespace Pelqa::Classic {

struct HatchFrame;

struct HatchTiling {
    int width = 0;   // of the work plane
    int side = 1;    // pixels
    int columns = 1; // tiles across and down
    int rows = 1;

    int32_t count() const { return columns * rows; }
    int32_t tileOf(int32_t pixel) const { return (pixel / width) / side * columns + (pixel % width) / side; }
};

// How far from its start a stroke of this frame can read or write, in work pixels.
double hatchStrokeReach(HatchFrame const& frame);

// The tiles of a frame's work plane for strokes that reach `reach` pixels: sides of at least
// twice the reach, and never fewer pixels than kMinTileSide.
inline constexpr int kMinTileSide = 32;
HatchTiling hatchTiling(int workWidth, int workHeight, double reach);

// Puts the count starts into the order the tiles are drawn in, each tile's strokes in their
// own order: sorted[first[t] .. first[t + 1]) are the starts of tile t, first has count() + 1
// entries.
void groupStartsByTile(HatchTiling const& tiling, int32_t const* starts, int32_t count, int32_t* sorted,
                       int32_t* first);

// Draws the passes of every tile on the engine's workers: pass(t) draws the next pass of tile t
// and says whether another one follows. The passes land as if drawn one after another, the
// first pass of every tile in rank order, then the second, and so on: pass p of a tile follows
// pass p of its earlier neighbours and pass p - 1 of its later ones. pass must not throw.
void drawTilePasses(HatchTiling const& tiling, std::function<bool(int32_t)> const& pass);

// The stroke stage: the passes of every tile's strokes, sorted[first[t] .. first[t + 1]) of
// frame.starts for tile t (groupStartsByTile), in the order above.
void drawHatchTiles(HatchFrame const& frame, HatchTiling const& tiling, int32_t const* first);

// The place of tile t in the drawing order (0 first): a fixed scramble of its number, the same
// on every run and every machine.
uint32_t hatchTileRank(int32_t tile);

} // namespace Pelqa::Classic
