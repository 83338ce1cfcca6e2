#pragma once
// The order the strokes of a frame are drawn in, and how the workers share them without it
// depending on how many there are. The work plane is cut into square tiles at least twice as wide
// as a stroke reaches from its start (tracing, stamps, the frame-size repaint), so strokes that
// start in tiles that do not touch, not even at a corner, never read or write the same pixel.
// The tiles are drawn one after another in a fixed order that looks random, each tile its own
// strokes in their order, a step at a time; a tile waits only for its eight neighbours. Tiles
// far apart are drawn side by side, and the drawing is the one a single worker makes drawing
// the tiles in that order: the same with any number of workers, in any timing.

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

// Draws every tile in steps on the engine's workers: step(t) draws the next step of tile t and
// says whether another one follows. The steps land as if drawn one after another, the first
// step of every tile in rank order, then the second, and so on: step p of a tile follows step p
// of its earlier neighbours and step p - 1 of its later ones. The workers run as a Crew
// (engines/common/Crew.h): step may call the pool, and may throw, after which no further step
// starts and the first exception comes out once the steps already running have returned.
void drawTileSteps(HatchTiling const& tiling, std::function<bool(int32_t)> const& step);

// The stroke stage: the strokes of tile t are sorted[first[t] .. first[t + 1]) of frame.starts
// (groupStartsByTile); its steps are the slices of its passes (drawHatchSlice). Drawn a whole
// pass at a time, a stroke by a tile's edge would see all or nothing of the neighbour's pass,
// where in a random order it sees about half of it; in sparse looks that darkens the edges by
// a fraction of a level. A slice at a time it sees the neighbour's pass in quarters.
void drawHatchTiles(HatchFrame const& frame, HatchTiling const& tiling, int32_t const* first);

// The place of tile t in the drawing order (0 first): a fixed scramble of its number, the same
// on every run and every machine.
uint32_t hatchTileRank(int32_t tile);

} // namespace Pelqa::Classic
