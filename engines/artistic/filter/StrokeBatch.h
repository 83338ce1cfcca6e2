#pragma once
// The strokes of a stroke stage, committed one after another and painted in that order.
//
// A frame comes out the same whatever the number of workers, and the same as one worker painting
// stroke after stroke: the stages decide on one thread, in a fixed order, which strokes to paint,
// and collect them in a batch; all workers then paint the batch, each whole rows of the canvases
// with every stroke of the batch in turn, so that every pixel receives its dabs in the order a
// single worker would give them. While a batch is collected, a stage that reads the work canvas
// (the straight strokes score their seeds by it) reads it as the strokes before the batch left
// it, and brings a pixel up to date with the strokes already in the batch (replay()).

#include "engines/artistic/filter/StrokeTracing.h"
#include "engines/common/Geometry.h"
#include "engines/common/OrderedBands.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Pelqa::Artistic {

// One traced stroke as it is painted, in the seed's colour (B, G, R). Straight strokes run from
// e to f, `length` apart; edge strokes through points[0 .. pointCount).
struct StrokeShape {
    float colour[3] = {};
    Detail::PointT<float> e{};
    Detail::PointT<float> f{};
    float length = 0.0f;
    Detail::PointT<float> const* points = nullptr; // null for straight strokes
    int32_t pointCount = 0;
};

// How strokes are painted, from the engine record and the work scale.
struct StrokeLooks {
    float step = 1.0f;
    float scale = 1.0f; // full canvas / work canvas; the full canvas is painted only when not 1
    float strokeWidth = 0.0f;
    float strokeAlpha = 0.0f;
    float edgeWidth = 0.0f;
    float edgeAlpha = 0.0f;
};

// An interleaved B, G, R image.
struct StrokeCanvas {
    float* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The width of a stroke's dabs on the work canvas (full false) or on the full canvas.
inline float dabWidth(StrokeShape const& s, StrokeLooks const& looks, bool full)
{
    float const width = s.points ? looks.edgeWidth : looks.strokeWidth;
    return full ? looks.scale * width : width;
}

// dab(x, y, alpha) for the dabs of a straight stroke from e to f, length apart, whose distance t
// from e along the stroke lies in [tFrom, tTo]: a dab every step from e on, the last one up to
// half a step beyond f, tapered at both ends.
template <typename Dab>
void forEachStraightDab(Detail::PointT<float> e, Detail::PointT<float> f, float length, float step,
                        float alpha, float tFrom, float tTo, Dab&& dab)
{
    float const dx = f.x - e.x;
    float const dy = f.y - e.y;
    float const end = length + step / 2.0f;
    // The last test ends a walk whose step no longer moves t (a step far below t's precision).
    for (float t = 0.0f; t < end && step > 0.0f; t += step) {
        if (t > tTo)
            break;
        if (t >= tFrom) {
            float const u = t / length;
            dab(e.x + u * dx, e.y + u * dy, taper(u) * alpha);
        }
        if (t + step == t)
            break;
    }
}

// dab(x, y, alpha) for every dab of the stroke on the work canvas (full false) or on the full
// canvas, in the order they are painted; an edge stroke has one on each point.
template <typename Dab>
void forEachDab(StrokeShape const& s, StrokeLooks const& looks, bool full, Dab&& dab)
{
    if (s.points) {
        int32_t const n = s.pointCount;
        for (int32_t k = 0; k < n; ++k) {
            float const strength =
                n == 1 ? looks.edgeAlpha
                       : taper(static_cast<float>(k) / static_cast<float>(n - 1)) * looks.edgeAlpha;
            if (full)
                dab(looks.scale * s.points[k].x, looks.scale * s.points[k].y, strength);
            else
                dab(s.points[k].x, s.points[k].y, strength);
        }
        return;
    }
    float constexpr kAll = std::numeric_limits<float>::infinity();
    if (!full) {
        forEachStraightDab(s.e, s.f, s.length, looks.step, looks.strokeAlpha, -kAll, kAll, dab);
        return;
    }
    forEachStraightDab(Detail::PointT<float>{looks.scale * s.e.x, looks.scale * s.e.y},
                       Detail::PointT<float>{looks.scale * s.f.x, looks.scale * s.f.y}, s.length * looks.scale,
                       looks.step, looks.strokeAlpha, -kAll, kAll, dab);
}

class StrokeBatch {
public:
    // work: the work canvas; full: the full-size canvas, painted only when looks.scale is not 1
    // (otherwise the work canvas is the frame's only canvas). A batch made without replays
    // answers replay() with false and spares add() the bookkeeping for it.
    enum class Replays { kYes, kNo };
    StrokeBatch(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks,
                Replays replays = Replays::kYes);
    StrokeBatch(StrokeBatch const&) = delete;
    StrokeBatch& operator=(StrokeBatch const&) = delete;

    // Appends a stroke after those in the batch. An edge stroke's points must stay until clear().
    void add(StrokeShape const& shape);
    int32_t size() const { return static_cast<int32_t>(shapes_.size()); }

    // pixel: B, G, R of work pixel (x, y) as the canvas held them before the batch; brought up to
    // what the batch's strokes so far paint there, to the last bit. False when no stroke of the
    // batch comes near the pixel (pixel is then left as it is).
    bool replay(int x, int y, float* pixel) const;

    // Painting, in steps that a caller runs among other work: prepare(); every dab piece; then
    // every band of each canvas (the work canvas's bands read the dab pieces, as do the full
    // canvas's); clear(). Pieces of one step may run at the same time. The strokes land in the
    // order they were added (engines/common/OrderedBands.h).
    void prepare();
    uint32_t dabPieces() const;
    void makeDabs(uint32_t piece);
    uint32_t bands(bool full) const;
    void paintBand(bool full, uint32_t band) const;
    void clear();

private:
    // A dab to paint: its centre and strength.
    struct Spot {
        float x;
        float y;
        float alpha;
    };
    // The rows that a run of consecutive dabs of a stroke may touch.
    struct Chunk {
        int firstRow;
        int lastRow;
    };
    // Where a stroke's dabs on one canvas are kept.
    struct Span {
        uint32_t piece = 0;
        uint32_t firstDab = 0;
        uint32_t dabCount = 0;
        uint32_t firstChunk = 0;
        float width = 0.0f;
    };
    // One canvas and the batch's dabs on it, made over the workers: each piece of strokes keeps
    // its own store, reused from batch to batch.
    struct Layer {
        StrokeCanvas canvas;
        bool full = false;
        std::vector<Span> spans;
        OrderedBands rows; // per stroke, the rows its dabs may touch
        std::vector<std::vector<Spot>> spots;
        std::vector<std::vector<Chunk>> chunks;
    };

    void makeDabs(Layer& layer, uint32_t piece, uint32_t from, uint32_t to);
    void paintRows(Layer const& layer, int firstRow, int endRow) const;
    Layer const* layerOf(bool full) const;

    StrokeLooks looks_;
    bool replays_ = true;
    std::vector<StrokeShape> shapes_;
    std::vector<Layer> layers_;

    // The work canvas in cells: per cell the strokes whose box reaches into it, as lists through
    // entries_ (newest first), for replay().
    static constexpr int kCell = 16;
    int cellsPerRow_ = 0;
    int cellRows_ = 0;
    std::vector<int32_t> cellHead_;
    std::vector<int32_t> touchedCells_;
    struct Entry {
        int32_t stroke;
        int32_t next;
    };
    std::vector<Entry> entries_;
    std::vector<float> reach_; // per stroke: how far from its line its dabs may paint
    mutable std::vector<int32_t> replayScratch_;
};

} // namespace Pelqa::Artistic
