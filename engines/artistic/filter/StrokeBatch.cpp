#include "engines/artistic/filter/StrokeBatch.h"

#include "engines/artistic/filter/StampBrush.h"
#include "engines/common/Parallel.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Pelqa::Artistic {

namespace {

// Strokes whose dabs one task lays out; a batch holds a few hundred.
constexpr uint32_t kStrokesPerPiece = 8;
// Consecutive dabs of a stroke whose rows are noted together: a band skips a run of them at once.
constexpr uint32_t kChunkDabs = 16;
// Rows painted by one task. A dab is a few rows tall, so few dabs are split between two bands,
// and a frame has dozens of bands to share among the workers.
constexpr int kBandRows = 16;

// v limited to lo..hi; NaN gives lo.
int clampedCell(float v, int lo, int hi)
{
    if (!(v > static_cast<float>(lo)))
        return lo;
    if (!(v < static_cast<float>(hi)))
        return hi;
    return static_cast<int>(v);
}

} // namespace

StrokeBatch::StrokeBatch(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks)
    : looks_(looks)
{
    layers_.push_back({work, false, {}, {}, {}});
    if (looks.scale != 1.0f)
        layers_.push_back({full, true, {}, {}, {}});
    cellsPerRow_ = std::max(1, (work.width + kCell - 1) / kCell);
    cellRows_ = std::max(1, (work.height + kCell - 1) / kCell);
    cellHead_.assign(static_cast<size_t>(cellsPerRow_) * cellRows_, -1);
}

void StrokeBatch::add(StrokeShape const& shape)
{
    int32_t const stroke = size();
    shapes_.push_back(shape);

    // The box of the stroke's dabs on the work canvas: a dab reaches its radius, and its box one
    // pixel more; a straight stroke's last dab may lie up to half a step beyond its end.
    float const reach = dabRadius(shape.colour, dabWidth(shape, looks_, false)) + 2.0f +
                        (shape.points ? 0.0f : looks_.step);
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    if (shape.points) {
        if (shape.pointCount <= 0)
            return;
        x0 = x1 = shape.points[0].x;
        y0 = y1 = shape.points[0].y;
        for (int32_t k = 1; k < shape.pointCount; ++k) {
            x0 = std::min(x0, shape.points[k].x);
            x1 = std::max(x1, shape.points[k].x);
            y0 = std::min(y0, shape.points[k].y);
            y1 = std::max(y1, shape.points[k].y);
        }
    } else {
        x0 = std::min(shape.e.x, shape.f.x);
        x1 = std::max(shape.e.x, shape.f.x);
        y0 = std::min(shape.e.y, shape.f.y);
        y1 = std::max(shape.e.y, shape.f.y);
    }
    StrokeCanvas const& work = layers_.front().canvas;
    int const cx0 = clampedCell(x0 - reach, 0, work.width - 1) / kCell;
    int const cx1 = clampedCell(x1 + reach, 0, work.width - 1) / kCell;
    int const cy0 = clampedCell(y0 - reach, 0, work.height - 1) / kCell;
    int const cy1 = clampedCell(y1 + reach, 0, work.height - 1) / kCell;
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
            int32_t& head = cellHead_[static_cast<size_t>(cy) * cellsPerRow_ + cx];
            if (head < 0)
                touchedCells_.push_back(cy * cellsPerRow_ + cx);
            entries_.push_back({stroke, head});
            head = static_cast<int32_t>(entries_.size()) - 1;
        }
}

bool StrokeBatch::mayCover(int x, int y) const
{
    return cellHead_[static_cast<size_t>(y / kCell) * cellsPerRow_ + x / kCell] >= 0;
}

void StrokeBatch::replay(int x, int y, float* pixel) const
{
    replayScratch_.clear();
    for (int32_t e = cellHead_[static_cast<size_t>(y / kCell) * cellsPerRow_ + x / kCell]; e >= 0;
         e = entries_[e].next)
        replayScratch_.push_back(entries_[e].stroke);
    StrokeCanvas const& work = layers_.front().canvas;
    float const px = static_cast<float>(x);
    float const py = static_cast<float>(y);
    // The list runs newest first; the strokes are replayed in the order they were added.
    for (auto it = replayScratch_.rbegin(); it != replayScratch_.rend(); ++it) {
        StrokeShape const& shape = shapes_[*it];
        float const width = dabWidth(shape, looks_, false);
        float const reach = dabRadius(shape.colour, width) + 2.0f;
        forEachDab(shape, looks_, false, [&](float dx, float dy, float alpha) {
            if (!(std::fabs(dx - px) <= reach && std::fabs(dy - py) <= reach))
                return;
            Dab const dab = planDab(work.width, work.height, shape.colour, dx, dy, alpha, width);
            paintDabPixel(shape.colour, pixel, x, y, dx, dy, dab);
        });
    }
}

void StrokeBatch::makeDabs(Layer& layer, uint32_t piece, uint32_t from, uint32_t to)
{
    std::vector<Spot>& spots = layer.spots[piece];
    std::vector<Chunk>& chunks = layer.chunks[piece];
    spots.clear();
    chunks.clear();
    int const w = layer.canvas.width;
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
        span.firstRow = INT_MAX;
        span.lastRow = -1;
        for (uint32_t c = 0; c < span.dabCount; c += kChunkDabs) {
            Chunk chunk{INT_MAX, -1};
            for (uint32_t d = c; d < std::min(span.dabCount, c + kChunkDabs); ++d) {
                Spot const& s = spots[span.firstDab + d];
                DabBox const box = dabBox(w, h, shape.colour, s.x, s.y, span.width);
                if (box.lastRow < box.firstRow)
                    continue;
                chunk.firstRow = std::min(chunk.firstRow, box.firstRow);
                chunk.lastRow = std::max(chunk.lastRow, box.lastRow);
            }
            chunks.push_back(chunk);
            span.firstRow = std::min(span.firstRow, chunk.firstRow);
            span.lastRow = std::max(span.lastRow, chunk.lastRow);
        }
    }
}

void StrokeBatch::paintBand(Layer const& layer, int firstRow, int endRow) const
{
    StrokeCanvas const& canvas = layer.canvas;
    for (size_t i = 0; i < shapes_.size(); ++i) {
        Span const& span = layer.spans[i];
        if (span.lastRow < firstRow || span.firstRow >= endRow)
            continue;
        Spot const* spots = layer.spots[span.piece].data() + span.firstDab;
        Chunk const* chunks = layer.chunks[span.piece].data() + span.firstChunk;
        float const* colour = shapes_[i].colour;
        for (uint32_t c = 0; c < span.dabCount; c += kChunkDabs) {
            Chunk const& chunk = chunks[c / kChunkDabs];
            if (chunk.lastRow < firstRow || chunk.firstRow >= endRow)
                continue;
            for (uint32_t d = c; d < std::min(span.dabCount, c + kChunkDabs); ++d) {
                Spot const& s = spots[d];
                Dab dab = planDab(canvas.width, canvas.height, colour, s.x, s.y, s.alpha, span.width);
                dab.box.firstRow = std::max(dab.box.firstRow, firstRow);
                dab.box.lastRow = std::min(dab.box.lastRow, endRow - 1);
                paintDab(canvas.width, colour, canvas.pixels, s.x, s.y, dab);
            }
        }
    }
}

void StrokeBatch::paint()
{
    uint32_t const n = static_cast<uint32_t>(shapes_.size());
    if (n > 0) {
        uint32_t const pieces = (n + kStrokesPerPiece - 1) / kStrokesPerPiece;
        for (Layer& layer : layers_) {
            layer.spans.resize(n);
            if (layer.spots.size() < pieces) {
                layer.spots.resize(pieces);
                layer.chunks.resize(pieces);
            }
        }
        forEachPiece(n, kStrokesPerPiece, [&](uint32_t piece, uint32_t from, uint32_t to) {
            for (Layer& layer : layers_)
                makeDabs(layer, piece, from, to);
        });
        // The full canvas's bands first: they take the longest.
        std::vector<uint32_t> bandEnds;
        uint32_t bands = 0;
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
            bands += static_cast<uint32_t>((std::max(layer->canvas.height, 0) + kBandRows - 1) / kBandRows);
            bandEnds.push_back(bands);
        }
        forEachPiece(bands, 1, [&](uint32_t band, uint32_t, uint32_t) {
            size_t l = 0;
            while (band >= bandEnds[l])
                ++l;
            uint32_t const first = l == 0 ? 0 : bandEnds[l - 1];
            Layer const& layer = layers_[layers_.size() - 1 - l];
            int const row = static_cast<int>(band - first) * kBandRows;
            paintBand(layer, row, std::min(layer.canvas.height, row + kBandRows));
        });
    }
    shapes_.clear();
    for (int32_t cell : touchedCells_)
        cellHead_[static_cast<size_t>(cell)] = -1;
    touchedCells_.clear();
    entries_.clear();
}

} // namespace Pelqa::Artistic
