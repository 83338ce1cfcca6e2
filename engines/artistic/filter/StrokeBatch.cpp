#include "engines/artistic/filter/StrokeBatch.h"

#include "engines/artistic/filter/StampBrush.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Pelqa::Artistic {

namespace {

// Strokes whose dabs one task lays out; a batch holds a few hundred.
constexpr uint32_t kStrokesPerPiece = 8;
// Consecutive dabs of a stroke whose rows are noted together: a band skips a run of them at once.
constexpr uint32_t kChunkDabs = 8;
// Rows painted by one task. A dab is planned once in each band it reaches, so bands are kept
// several dabs tall. The full canvas's bands are painted behind the rounds (BatchRotation), where
// any piece fills a gap: 16 of them, at least 64 rows. The work canvas's bands may hold up a
// round: 32 of them, at least 32 rows, share out more evenly.
int bandRowsOf(int height, bool full)
{
    return full ? std::max(64, height / 16) : std::max(32, height / 32);
}

// The squared distance from (px, py) to a straight stroke's line, from e to f.
float squaredDistanceToLine(StrokeShape const& shape, float px, float py)
{
    float const dx = shape.f.x - shape.e.x;
    float const dy = shape.f.y - shape.e.y;
    float const len2 = dx * dx + dy * dy;
    float u = len2 > 0.0f ? ((px - shape.e.x) * dx + (py - shape.e.y) * dy) / len2 : 0.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    float const ox = shape.e.x + u * dx - px;
    float const oy = shape.e.y + u * dy - py;
    return ox * ox + oy * oy;
}

} // namespace

StrokeBatch::StrokeBatch(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks,
                         Replays replays)
    : looks_(looks), replays_(replays == Replays::kYes)
{
    layers_.push_back({work, false, {}, {}, {}, {}});
    if (looks.scale != 1.0f)
        layers_.push_back({full, true, {}, {}, {}, {}});
    if (!replays_)
        return;
    cellsPerRow_ = std::max(1, (work.width + kCell - 1) / kCell);
    cellRows_ = std::max(1, (work.height + kCell - 1) / kCell);
    cellHead_.assign(static_cast<size_t>(cellsPerRow_) * cellRows_, -1);
}

void StrokeBatch::add(StrokeShape const& shape)
{
    int32_t const stroke = size();
    shapes_.push_back(shape);
    if (!replays_)
        return;

    // The box of the stroke's dabs on the work canvas; a straight stroke's last dab may lie up to
    // half a step beyond its end.
    float const reach = dabRadius(shape.colour, dabWidth(shape, looks_, false)) + kDabSpare +
                        (shape.points ? 0.0f : looks_.step);
    reach_.push_back(reach);
    StrokeCanvas const& work = layers_.front().canvas;
    auto enter = [&](int cx, int cy) {
        int32_t& head = cellHead_[static_cast<size_t>(cy) * cellsPerRow_ + cx];
        if (head >= 0 && entries_[static_cast<size_t>(head)].stroke == stroke)
            return;
        if (head < 0)
            touchedCells_.push_back(cy * cellsPerRow_ + cx);
        entries_.push_back({stroke, head});
        head = static_cast<int32_t>(entries_.size()) - 1;
    };
    auto cellsOf = [&](float ax0, float ax1, float ay0, float ay1, auto&& visit) {
        int const cx0 = truncClamped(ax0 - reach, 0, work.width - 1) / kCell;
        int const cx1 = truncClamped(ax1 + reach, 0, work.width - 1) / kCell;
        int const cy0 = truncClamped(ay0 - reach, 0, work.height - 1) / kCell;
        int const cy1 = truncClamped(ay1 + reach, 0, work.height - 1) / kCell;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                visit(cx, cy);
    };
    if (shape.points) {
        // The cells around each point.
        for (int32_t k = 0; k < shape.pointCount; ++k)
            cellsOf(shape.points[k].x, shape.points[k].x, shape.points[k].y, shape.points[k].y, enter);
        return;
    }
    // The cells of the box that the line passes near: a slanted stroke crosses few of them.
    float const near = reach + 0.75f * kCell;
    cellsOf(std::min(shape.e.x, shape.f.x), std::max(shape.e.x, shape.f.x), std::min(shape.e.y, shape.f.y),
            std::max(shape.e.y, shape.f.y), [&](int cx, int cy) {
                float const px = static_cast<float>(cx * kCell) + 0.5f * (kCell - 1);
                float const py = static_cast<float>(cy * kCell) + 0.5f * (kCell - 1);
                if (!(squaredDistanceToLine(shape, px, py) > near * near))
                    enter(cx, cy);
            });
}

bool StrokeBatch::replay(int x, int y, float* pixel) const
{
    if (!replays_ || shapes_.empty())
        return false;
    replayScratch_.clear();
    float const px = static_cast<float>(x);
    float const py = static_cast<float>(y);
    for (int32_t e = cellHead_[static_cast<size_t>(y / kCell) * cellsPerRow_ + x / kCell]; e >= 0;
         e = entries_[e].next) {
        StrokeShape const& shape = shapes_[entries_[e].stroke];
        if (!shape.points) {
            // Only strokes whose line passes near the pixel: the box is far larger than a
            // slanted stroke.
            float const reach = reach_[entries_[e].stroke];
            if (squaredDistanceToLine(shape, px, py) > reach * reach)
                continue;
        }
        replayScratch_.push_back(entries_[e].stroke);
    }
    if (replayScratch_.empty())
        return false;
    StrokeCanvas const& work = layers_.front().canvas;
    // The list runs newest first; the strokes are replayed in the order they were added.
    for (auto it = replayScratch_.rbegin(); it != replayScratch_.rend(); ++it) {
        StrokeShape const& shape = shapes_[*it];
        DabPlanner const planner(work.width, work.height, shape.colour, dabWidth(shape, looks_, false));
        float const reach = planner.radius() + kDabSpare;
        auto dab = [&](float dx, float dy, float alpha) {
            if (!(std::fabs(dx - px) <= reach && std::fabs(dy - py) <= reach))
                return;
            paintDabPixel(shape.colour, pixel, x, y, dx, dy, planner.plan(dx, dy, alpha));
        };
        if (shape.points) {
            forEachDab(shape, looks_, false, dab);
            continue;
        }
        // Dabs lie every step along the line: only those within reach of the pixel's foot on
        // it can touch it (a pixel to spare for rounding).
        float const dx = shape.f.x - shape.e.x;
        float const dy = shape.f.y - shape.e.y;
        float const len = std::sqrt(dx * dx + dy * dy);
        float const along = len > 0.0f ? ((px - shape.e.x) * dx + (py - shape.e.y) * dy) / len : 0.0f;
        forEachStraightDab(shape.e, shape.f, shape.length, looks_.step, looks_.strokeAlpha,
                           along - reach - 1.0f, along + reach + 1.0f, dab);
    }
    return true;
}

void StrokeBatch::makeDabs(Layer& layer, uint32_t piece, uint32_t from, uint32_t to)
{
    // The piece's stores are filled through vectors of this thread's own: the stores' ends lie
    // next to those of the other pieces, which other workers are filling meanwhile, and would
    // bounce between their caches with every dab.
    std::vector<Spot> spots = std::move(layer.spots[piece]);
    std::vector<Chunk> chunks = std::move(layer.chunks[piece]);
    spots.clear();
    chunks.clear();
    int const h = layer.canvas.height;
    for (uint32_t i = from; i < to; ++i) {
        StrokeShape const& shape = shapes_[i];
        Span& span = layer.spans[i];
        span.piece = piece;
        span.firstDab = static_cast<uint32_t>(spots.size());
        span.firstChunk = static_cast<uint32_t>(chunks.size());
        span.width = dabWidth(shape, looks_, layer.full);
        forEachDab(shape, looks_, layer.full, [&](float x, float y, float alpha) { spots.push_back({x, y, alpha}); });
        span.dabCount = static_cast<uint32_t>(spots.size()) - span.firstDab;
        int firstRow = INT_MAX;
        int lastRow = -1;
        // The rows a run of dabs may touch.
        float const reach = dabRadius(shape.colour, span.width) + kDabSpare;
        for (uint32_t c = 0; c < span.dabCount; c += kChunkDabs) {
            float top = spots[span.firstDab + c].y;
            float bottom = top;
            for (uint32_t d = c + 1; d < std::min(span.dabCount, c + kChunkDabs); ++d) {
                top = std::min(top, spots[span.firstDab + d].y);
                bottom = std::max(bottom, spots[span.firstDab + d].y);
            }
            Chunk const chunk{truncClamped(top - reach, 0, h - 1), truncClamped(bottom + reach, 0, h - 1)};
            chunks.push_back(chunk);
            firstRow = std::min(firstRow, chunk.firstRow);
            lastRow = std::max(lastRow, chunk.lastRow);
        }
        layer.rows.set(i, firstRow, lastRow);
    }
    layer.spots[piece] = std::move(spots);
    layer.chunks[piece] = std::move(chunks);
}

void StrokeBatch::paintRows(Layer const& layer, int firstRow, int endRow) const
{
    StrokeCanvas const& canvas = layer.canvas;
    layer.rows.forEachIn(firstRow, endRow, [&](size_t i) {
        Span const& span = layer.spans[i];
        Spot const* spots = layer.spots[span.piece].data() + span.firstDab;
        Chunk const* chunks = layer.chunks[span.piece].data() + span.firstChunk;
        float const* colour = shapes_[i].colour;
        DabPlanner const planner(canvas.width, canvas.height, colour, span.width);
        float const above = static_cast<float>(firstRow) - planner.radius() - kDabRowSlack;
        float const below = static_cast<float>(endRow) + planner.radius() + kDabRowSlack;
        for (uint32_t c = 0; c < span.dabCount; c += kChunkDabs) {
            Chunk const& chunk = chunks[c / kChunkDabs];
            if (chunk.lastRow < firstRow || chunk.firstRow >= endRow)
                continue;
            for (uint32_t d = c; d < std::min(span.dabCount, c + kChunkDabs); ++d) {
                Spot const& s = spots[d];
                if (!(s.y > above && s.y < below))
                    continue;
                Dab dab = planner.plan(s.x, s.y, s.alpha);
                dab.box.firstRow = std::max(dab.box.firstRow, firstRow);
                dab.box.lastRow = std::min(dab.box.lastRow, endRow - 1);
                paintDab(canvas.width, colour, canvas.pixels, s.x, s.y, dab);
            }
        }
    });
}

StrokeBatch::Layer const* StrokeBatch::layerOf(bool full) const
{
    if (!full)
        return &layers_.front();
    return layers_.size() > 1 ? &layers_.back() : nullptr;
}

void StrokeBatch::prepare()
{
    uint32_t const n = static_cast<uint32_t>(shapes_.size());
    uint32_t const pieces = dabPieces();
    for (Layer& layer : layers_) {
        layer.spans.resize(n);
        layer.rows.resize(n);
        if (layer.spots.size() < pieces) {
            layer.spots.resize(pieces);
            layer.chunks.resize(pieces);
        }
    }
}

uint32_t StrokeBatch::dabPieces() const
{
    return (static_cast<uint32_t>(shapes_.size()) + kStrokesPerPiece - 1) / kStrokesPerPiece;
}

void StrokeBatch::makeDabs(uint32_t piece)
{
    uint32_t const from = piece * kStrokesPerPiece;
    uint32_t const to = std::min(static_cast<uint32_t>(shapes_.size()), from + kStrokesPerPiece);
    for (Layer& layer : layers_)
        makeDabs(layer, piece, from, to);
}

uint32_t StrokeBatch::bands(bool full) const
{
    Layer const* layer = layerOf(full);
    if (!layer || shapes_.empty())
        return 0;
    int const rows = bandRowsOf(layer->canvas.height, full);
    return static_cast<uint32_t>((std::max(layer->canvas.height, 0) + rows - 1) / rows);
}

void StrokeBatch::paintBand(bool full, uint32_t band) const
{
    Layer const& layer = *layerOf(full);
    int const rows = bandRowsOf(layer.canvas.height, full);
    int const row = static_cast<int>(band) * rows;
    paintRows(layer, row, std::min(layer.canvas.height, row + rows));
}

void StrokeBatch::clear()
{
    shapes_.clear();
    for (int32_t cell : touchedCells_)
        cellHead_[static_cast<size_t>(cell)] = -1;
    touchedCells_.clear();
    entries_.clear();
    reach_.clear();
}

} // namespace Pelqa::Artistic
