// Renders the KX-3300 board "photograph" and writes it as a baseline JPEG.
//
//   make_board_photo <output.jpg>
//
// The main window stretches the picture to its 600 x 592 board panel and lays the
// highlight circles over it, so every feature below is placed from the circle it has to
// sit under (panel coordinates, converted to photo pixels by spot()).
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// Every full-size buffer here (photo, silkscreen, copper, shadow layer) has this size, so one x, y
// pair addresses the same spot in each of them. Changing it rescales what spot() returns, but not
// the many coordinates in the layout that are written directly in photo pixels.
constexpr int kW = 588;
constexpr int kH = 580;

// Circle rectangle on the 600 x 592 panel -> the same area of the 588 x 580 photo.
QRectF spot(double l, double t, double w, double h)
{
    // The factors are 0.98 across and about 0.9797 down. The circle (80, 248, 41, 57) becomes
    // roughly (78.4, 243.0, 40.2, 55.8).
    const double sx = kW / 600.0, sy = kH / 592.0;
    return QRectF(l * sx, t * sy, w * sx, h * sy);
}

// The board outline in photo pixels; the left-edge connectors overhang it a little.
const QRectF kBoard(44, 12, 518, 558);
// With kBoard spanning x 44..562 and y 12..570, this radius rounds the corners of both the board
// and its shadow on the desk.
constexpr double kBoardRadius = 9;

const QColor kMask(14, 74, 38);   // over bare laminate
const QColor kTrace(32, 112, 56); // over copper
const QColor kSilk(236, 238, 228);

// Only finish() draws from this generator; the noise lattices seed their own. The fixed seed makes
// a rerun of the same build produce the same sensor noise.
std::mt19937 rng(3300);

// Smooth value noise, used for the mask's uneven gloss and the backdrop's grain.
class ValueNoise {
public:
    // Fills a lattice of random values with one node per cell pixels. The three spare columns and
    // rows leave room for the right and lower neighbours that at() reads, plus a small sampling
    // offset. Equal cell and seed give an equal lattice.
    ValueNoise(int cell, unsigned seed) : cell_(cell)
    {
        std::mt19937 g(seed);
        cols_ = kW / cell + 3;
        rows_ = kH / cell + 3;
        v_.resize(size_t(cols_ * rows_));
        for (auto& x : v_) x = std::uniform_real_distribution<float>(-1, 1)(g);
    }
    // Blends the four lattice nodes around the point, so the result stays within -1..1.
    // Coordinates must not be negative, because int() truncates toward zero, and there is no
    // bounds check: the flat index has to stay below cols_ * rows_.
    double at(double x, double y) const
    {
        const double fx = x / cell_, fy = y / cell_;
        const int ix = int(fx), iy = int(fy);
        // Smoothstep weight, flat at 0 and 1, which hides creases along the lattice lines. With a
        // cell of 40, x = 10 lies a quarter of the way across and gets the weight 0.0625 * 2.5 =
        // 0.156.
        auto s = [](double t) { return t * t * (3 - 2 * t); };
        const double tx = s(fx - ix), ty = s(fy - iy);
        auto g = [&](int cx, int cy) { return double(v_[size_t(cy * cols_ + cx)]); };
        const double a = g(ix, iy) + (g(ix + 1, iy) - g(ix, iy)) * tx;
        const double b = g(ix, iy + 1) + (g(ix + 1, iy + 1) - g(ix, iy + 1)) * tx;
        return a + (b - a) * ty;
    }

private:
    int cell_, cols_, rows_;
    std::vector<float> v_;
};

// Signed distance to a rounded rectangle: negative inside.
double roundedBoxDistance(double x, double y, const QRectF& r, double radius)
{
    // hx and hy are the half sizes of the inner box left after taking the corner radius off each
    // side. For the board that is 259 - 9 = 250 and 279 - 9 = 270.
    const double hx = r.width() / 2 - radius, hy = r.height() / 2 - radius;
    const double qx = std::abs(x - r.center().x()) - hx, qy = std::abs(y - r.center().y()) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    // The first term measures the distance outside the inner box, the second the depth inside it,
    // and subtracting the radius moves the zero line out to the rounded outline. For the board,
    // the point (562, 291) gives qx = 9 and qy = -270, so 9 + 0 - 9 = 0, exactly on the edge; the
    // centre gives -259.
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Rounds before limiting, so 254.6 becomes 255 and -3.2 becomes 0. Colour sums with noise or
// highlights regularly leave the byte range, and without the limit qRgb() would wrap them and
// QColor would turn invalid.
int clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Linear blend per channel, with t = 0 giving a and t = 1 giving b; halfway between kMask and
// kTrace is (23, 93, 47). t itself is not limited, only the result is, and alpha is dropped, so
// the colour returned is opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor(clamp255(a.red() + (b.red() - a.red()) * t), clamp255(a.green() + (b.green() - a.green()) * t),
                  clamp255(a.blue() + (b.blue() - a.blue()) * t));
}

// ---------------------------------------------------------------------------
// Backdrop and bare board

const QPointF kHoles[] = {{64, 34}, {542, 34}, {64, 548}, {542, 548}};

// Copper coverage (alpha 0..255) from the pour, its clearances, the traces and vias.
QImage renderCopper();

// Writes every pixel of img, which arrives uninitialised, so this has to be the first painting
// step. Rows are accessed as QRgb, so img must be a 32-bit format of kW x kH. The copper image
// supplies only its alpha.
void paintBackdropAndMask(QImage& img, const QImage& copper)
{
    const ValueNoise coarse(40, 1), medium(9, 2), fine(3, 3);
    // Turns the copper alpha into 0..1. Clamping the coordinates lets callers ask for the pixel
    // before the first or after the last one.
    auto cu = [&](int x, int y) {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        return qAlpha(copper.pixel(x, y)) / 255.0;
    };
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kW; ++x) {
            // A matte grey desk, lit from the upper left.
            const double light = 1.0 - 0.10 * (x + y) / double(kW + kH);
            // Added equally to the three channels, so the desk varies in brightness by at most 7
            // levels without shifting in hue.
            const double grain = 5 * coarse.at(x, y) + 2 * fine.at(x, y);
            QColor desk(clamp255(198 * light + grain), clamp255(199 * light + grain), clamp255(196 * light + grain));

            // The half pixel moves the sample to the pixel's centre, which is what makes the
            // half-covered edge pixels below come out right.
            const double d = roundedBoxDistance(x + 0.5, y + 0.5, kBoard, kBoardRadius);
            // Soft shadow of the board on the desk, falling to the lower right.
            const double ds = roundedBoxDistance(x - 5.0, y - 6.0, kBoard, kBoardRadius);
            // The first factor fades from 1 at the shifted outline to 0 ten pixels outside it, and
            // the second steepens that fade. At ds = 5 the result is 0.45 * 0.5 * 0.75 = 0.17;
            // under the board it stays at 0.45.
            const double shade = 0.45 * std::clamp(1.0 - ds / 10.0, 0.0, 1.0) * std::clamp(0.5 - ds / 20.0 + 0.5, 0.0, 1.0);
            desk = mix(desk, QColor(60, 62, 60), std::clamp(shade, 0.0, 0.55));

            // Turns the distance into pixel coverage for a smooth outline: 1 from half a pixel
            // inside, 0 from half a pixel outside, and 0.5 exactly on the edge.
            const double cover = std::clamp(0.5 - d, 0.0, 1.0);
            // Pixels off the board keep the desk colour and skip the mask work. This also limits
            // the offset noise lookups further down: the last board row is 569, so y + 11 reaches
            // 580, which is row 193 of the fine lattice's 196.
            if (cover <= 0) {
                line[x] = desk.rgb();
                continue;
            }
            // Solder mask: darker over bare laminate, lighter over copper; copper edges
            // raise the mask a little, so they catch the light on their upper left side.
            const double c = cu(x, y);
            QColor mask = mix(kMask, kTrace, c);
            const double relief = (cu(x - 1, y - 1) - cu(x + 1, y + 1)) * 18;
            const double tex = 4.0 * coarse.at(x + 300, y) + 3.0 * medium.at(x, y) + 1.6 * fine.at(x + 7, y + 11) + relief;
            // Rises from 0 at seven pixels inside the board to 1 at its outline. Its square is
            // used below, so the bright rim drops quickly: at 3.5 pixels only a quarter of it is
            // left.
            const double edge = std::clamp(1.0 - (-d) / 7.0, 0.0, 1.0);
            // The lamp's broad reflection in the glossy mask.
            const double band = (x * 0.55 + y * 0.83 - 250) / 140.0;
            const double sheen = 12 * std::exp(-band * band);
            mask = mix(mask, QColor(150, 200, 160), sheen / 100.0);
            mask = QColor(clamp255(mask.red() + tex * 0.7 + 34 * edge * edge), clamp255(mask.green() + tex + 40 * edge * edge),
                          clamp255(mask.blue() + tex * 0.6 + 20 * edge * edge));
            // Comes after the texture and rim light so that the laminate tint goes over both, and
            // before the blend with the desk so that the outermost pixels stay antialiased.
            if (-d < 1.3) mask = mix(mask, QColor(170, 172, 120), 0.55); // bare laminate at the very edge
            // At the outline this mixes board and shadowed desk by coverage; farther in, cover is
            // 1 and the desk drops out.
            line[x] = mix(desk, mask, cover).rgb();
        }
    }
}

void paintMountingHoles(QPainter& p)
{
    // Paints each hole from the outside in: copper ring, dark wall, then the desk showing through.
    // The last disc is smaller and shifted down and right, leaving a crescent of wall at the upper
    // left. renderCopper() clears a radius of 15 around the same centres, so laminate shows
    // between the pour and the 12 pixel ring.
    for (const QPointF& c : kHoles) {
        QRadialGradient ring(c + QPointF(-4, -4), 16);
        ring.setColorAt(0, QColor(236, 190, 120));
        ring.setColorAt(0.6, QColor(196, 134, 74));
        ring.setColorAt(1, QColor(140, 88, 46));
        p.setPen(QPen(QColor(120, 80, 40), 0.8));
        p.setBrush(ring);
        p.drawEllipse(c, 12, 12);
        // Through the hole: the desk in the board's shadow, the plated wall darker.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 58, 40));
        p.drawEllipse(c, 6.8, 6.8);
        p.setBrush(QColor(110, 110, 106));
        p.drawEllipse(c + QPointF(1.6, 1.8), 5.2, 5.2);
    }
}

// ---------------------------------------------------------------------------
// Copper under the mask: traces and tented vias

struct Trace {
    QPainterPath path;
    // Width of the copper itself; renderCopper() adds the clearance on top of it.
    double width;
};
// This list and vias are filled by layoutBoard() and read by renderCopper(), and paintViaHoles()
// reads vias too. The layout must therefore run before them, and exactly once, since a second run
// would append everything again.
std::vector<Trace> traces;
std::vector<QPointF> vias;

// Draws nothing, which is why the painter is unnamed: the points become one open polyline stored
// for renderCopper(). The default width is in photo pixels.
void trace(QPainter&, std::initializer_list<QPointF> pts, double width = 2.2)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
        if (first) path.moveTo(pt);
        else path.lineTo(pt);
        first = false;
    }
    traces.push_back({path, width});
}

// Records the centre only. Pad, clearance and hole sizes are fixed where the vias are painted, so
// they are the same for all vias.
void via(QPainter&, QPointF c) { vias.push_back(c); }

// ---------------------------------------------------------------------------
// Silkscreen

void silkText(QPainter& p, const QPointF& centre, const QString& text, double px, bool bold = true, double angle = 0,
              const QString& family = QStringLiteral("Liberation Sans Narrow"))
{
    QFont f(family);
    // setPixelSize() takes whole numbers, so the fourfold size is also what makes fractional
    // heights possible: 6.5 becomes 26 and is exactly 6.5 again after scaling by a quarter.
    f.setPixelSize(int(std::lround(px * 4)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, f, text);
    // Text is laid out at 4x and scaled down so small legends keep their shape.
    const QRectF b = path.boundingRect();
    p.save();
    // Painter transforms apply to the path in reverse order of these calls: the text is first
    // moved so its middle is at the origin, then shrunk, turned, and carried to centre. Another
    // order would rotate it about some other point or scale its position. save() and restore()
    // keep this from leaking into later drawing.
    p.translate(centre);
    p.rotate(angle);
    p.scale(0.25, 0.25);
    p.translate(-b.center());
    p.setPen(Qt::NoPen);
    p.setBrush(kSilk);
    p.drawPath(path);
    p.restore();
}

void silkRect(QPainter& p, const QRectF& r, double w = 1.0)
{
    p.setBrush(Qt::NoBrush);
    // The line is centred on the edge of r, half its width on either side. Square caps and mitred
    // joins keep the corners sharp.
    p.setPen(QPen(kSilk, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(r);
}

// ---------------------------------------------------------------------------
// Parts. Each one adds its footprint to the shadow layer before it is drawn.

struct Part {
    // Outline in photo pixels, used twice: renderCopper() keeps the pour away from it, and
    // castShadows() shifts it to form the shadow. Leads and pads outside it get neither.
    QPainterPath footprint;
    // castShadows() multiplies this by 0.35 to get the offset, so a height of 10 moves the shadow
    // 3.5 pixels right and 3.85 down.
    double height; // how far its shadow falls, in pixels
    // Called from main() long after the function that made it has returned, so it must hold copies
    // of what it uses, never references to locals. The painter is shared by all parts and arrives
    // with whatever pen and brush the previous part left.
    std::function<void(QPainter&)> draw;
};
// Kept in drawing order: a later part covers an earlier one where they overlap.
std::vector<Part> parts;

// Only queues the part; nothing is painted until main() walks the list, once mask, silkscreen and
// shadows are in place.
void addPart(const QPainterPath& fp, double height, std::function<void(QPainter&)> draw)
{
    parts.push_back(Part{fp, height, std::move(draw)});
}

QPainterPath rectPath(const QRectF& r, double radius = 0)
{
    QPainterPath path;
    if (radius > 0) path.addRoundedRect(r, radius, radius);
    else path.addRect(r);
    return path;
}

// The gradient is tied to the coordinates of r, not to the shape being filled. Painting a smaller
// shape with it shows just the matching slice of the colour range.
QLinearGradient vgrad(const QRectF& r, QColor top, QColor bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Runs from the upper left to the lower right corner. Callers pass the lighter colour first, in
// keeping with shadows that fall down and to the right.
QLinearGradient dgrad(const QRectF& r, QColor a, QColor b)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Leaves the painter without a pen and with the pad's brush, so a caller has to set its own brush
// before drawing the lead on top.
void solderPad(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(dgrad(r, QColor(226, 226, 216), QColor(150, 150, 144)));
    p.drawRoundedRect(r, 0.8, 0.8);
}

// A gold square post seen end on.
void goldPin(QPainter& p, QPointF c, double s)
{
    // s is the side of the post, centred on c. Insets of 0.3 leave a tip of 0.4 s: at the usual 12
    // pixel pitch the post is 4.08 wide and its tip 1.63.
    const QRectF r(c.x() - s / 2, c.y() - s / 2, s, s);
    p.setPen(QPen(QColor(110, 78, 20), 0.5));
    p.setBrush(dgrad(r, QColor(255, 214, 96), QColor(168, 112, 22)));
    p.drawRect(r);
    // The post's chamfered tip catches the light.
    const QRectF tip = r.adjusted(s * 0.3, s * 0.3, -s * 0.3, -s * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 232, 140));
    p.drawRect(tip);
}

// Male header: one black plastic cell per pin, gold posts. centre of pin (0,0) = first.
void pinHeader(QPointF firstPin, int cols, int rows, double pitch)
{
    // The plastic reaches half a pitch beyond the outer pins, so 2 columns by 10 rows at pitch 12
    // give a 24 x 120 body. Silkscreen frames elsewhere repeat this sum and must follow if it
    // changes.
    const QRectF body(firstPin.x() - pitch / 2, firstPin.y() - pitch / 2, cols * pitch, rows * pitch);
    // Captures by value because the drawing runs after this function has returned; the same holds
    // for the other parts below.
    addPart(rectPath(body, 1.0), 4.5, [=](QPainter& p) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QRectF cell(body.left() + c * pitch, body.top() + r * pitch, pitch, pitch);
                p.setPen(QPen(QColor(6, 6, 8), 0.7));
                p.setBrush(dgrad(cell, QColor(62, 62, 66), QColor(14, 14, 16)));
                p.drawRect(cell.adjusted(0.3, 0.3, -0.3, -0.3));
                // Moulded top face, a little lighter than its bevels.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(36, 36, 40));
                p.drawRect(cell.adjusted(pitch * 0.16, pitch * 0.16, -pitch * 0.16, -pitch * 0.16));
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                goldPin(p, firstPin + QPointF(c * pitch, r * pitch), pitch * 0.34);
    });
}

// A shunt over two neighbouring pins a and b (same row or same column).
void shunt(QPointF a, QPointF b, double pitch)
{
    // For pins in one row the rectangle between them has no height, and normalized() accepts them
    // in either order; the margin then gives it its size. Pins at (0, 0) and (12, 0) give a cap
    // from -5.76 to 17.76, 23.52 x 11.52. Using 0.48 instead of half a pitch leaves a sliver of
    // the header visible all round.
    const QRectF r = QRectF(a, b).normalized().adjusted(-pitch * 0.48, -pitch * 0.48, pitch * 0.48, pitch * 0.48);
    // Queue a shunt after the header it sits on, otherwise the header's posts are painted over it.
    addPart(rectPath(r, 1.5), 8.0, [=](QPainter& p) {
        p.setPen(QPen(QColor(50, 4, 6), 0.8));
        p.setBrush(dgrad(r, QColor(196, 40, 40), QColor(96, 10, 14)));
        p.drawRoundedRect(r, 1.5, 1.5);
        // Raised top with a moulded grip and the two entry holes barely visible.
        const QRectF top = r.adjusted(1.6, 1.6, -1.6, -1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(vgrad(top, QColor(176, 30, 32), QColor(124, 16, 20)));
        p.drawRoundedRect(top, 1.0, 1.0);
        p.setBrush(QColor(255, 190, 190, 90));
        p.drawRect(QRectF(top.left() + 0.8, top.top() + 0.6, top.width() * 0.5, 1.0));
        p.setBrush(QColor(70, 6, 10));
        const QPointF m = (a + b) / 2;
        // The dark groove runs across the middle, at right angles to the line between the pins, so
        // the direction depends on which way the pair lies.
        if (std::abs(a.x() - b.x()) > std::abs(a.y() - b.y()))
            p.drawRect(QRectF(m.x() - 0.6, top.top() + 1, 1.2, top.height() - 2));
        else
            p.drawRect(QRectF(top.left() + 1, m.y() - 0.6, top.width() - 2, 1.2));
    });
}

// SMD chip with gull-wing leads on the two long sides (SOIC) or all four (QFP).
void icPackage(QPointF c, double bodyW, double bodyH, int leadsX, int leadsY, double pitch, const QString& mark,
               const QString& mark2 = QString())
{
    const QRectF body(c.x() - bodyW / 2, c.y() - bodyH / 2, bodyW, bodyH);
    // Lead width follows the pitch, for example 1.49 at 3.3 and 2.43 at 5.4, and the minimum of
    // 1.2 takes over below about 2.67. Traces in layoutBoard() start at half the body plus this
    // lead length, such as 22 + 5 = 27 for the square chip, so changing it detaches them.
    const double leadLen = 5.0, leadW = std::max(1.2, pitch * 0.45);
    // Body plus one pixel, leaving the leads out: they lie flat on the board, and the shadow
    // belongs to the body alone.
    QPainterPath fp = rectPath(body.adjusted(-1, -1, 1, 1), 1);
    addPart(fp, 3.0, [=](QPainter& p) {
        auto lead = [&](QRectF r) {
            solderPad(p, r.adjusted(-0.6, -0.6, 0.6, 0.6));
            p.setPen(Qt::NoPen);
            p.setBrush(dgrad(r, QColor(232, 232, 228), QColor(128, 128, 124)));
            p.drawRect(r);
        };
        // leadsX leads on the top and bottom edges, leadsY on the left and right.
        for (int i = 0; i < leadsX; ++i) {
            // Centres the row on the chip: with 12 leads at 3.3 the first is 18.15 left of the
            // middle and the last 18.15 right of it. A count of 0 skips the loop, which is how a
            // chip gets leads on just one pair of sides.
            const double x = c.x() + (i - (leadsX - 1) / 2.0) * pitch - leadW / 2;
            lead(QRectF(x, body.top() - leadLen, leadW, leadLen));
            lead(QRectF(x, body.bottom(), leadW, leadLen));
        }
        for (int i = 0; i < leadsY; ++i) {
            const double y = c.y() + (i - (leadsY - 1) / 2.0) * pitch - leadW / 2;
            lead(QRectF(body.left() - leadLen, y, leadLen, leadW));
            lead(QRectF(body.right(), y, leadLen, leadW));
        }
        // The body comes after the leads, so its outline covers their inner ends.
        p.setPen(QPen(QColor(8, 8, 10), 0.8));
        p.setBrush(dgrad(body, QColor(58, 58, 62), QColor(20, 20, 22)));
        p.drawRect(body);
        p.setPen(Qt::NoPen);
        p.setBrush(dgrad(body, QColor(44, 44, 48), QColor(26, 26, 28)));
        p.drawRect(body.adjusted(1.5, 1.5, -1.5, -1.5));
        // Pin 1 dimple: a shallow pit with its lit rim.
        const double dr = std::min(bodyW, bodyH) * 0.09 + 1.0;
        const QPointF d = body.topLeft() + QPointF(dr + 3, dr + 3);
        p.setBrush(QColor(14, 14, 16));
        p.drawEllipse(d, dr, dr);
        p.setPen(QPen(QColor(90, 90, 96), 0.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. From 200
        // degrees over 180 this is the lower right half of the rim, the side of a pit that faces
        // light from the upper left.
        p.drawArc(QRectF(d.x() - dr, d.y() - dr, 2 * dr, 2 * dr), 200 * 16, 180 * 16);
        // Laser marking: pale grey, a little blurred by the texture.
        QFont f(QStringLiteral("DejaVu Sans"));
        // Text height follows the shorter side within 4..8 pixels: a side of 44 would give 10.6
        // and is held at 8, 18 gives 4.3, and 14 would give 3.4 and is raised to 4.
        const double px = std::clamp(std::min(bodyW, bodyH) * 0.24, 4.0, 8.0);
        f.setPixelSize(int(std::lround(px * 4)));
        f.setHintingPreference(QFont::PreferNoHinting);
        p.save();
        p.translate(c);
        p.scale(0.25, 0.25);
        p.setFont(f);
        p.setPen(QColor(150, 150, 150, 200));
        // In the quarter-scale system the body is four times as large, and the origin is its
        // centre, so the box runs two body widths and heights to each side. A second mark goes on
        // a line of its own.
        const QRectF box(-bodyW * 2, -bodyH * 2, bodyW * 4, bodyH * 4);
        p.drawText(box, Qt::AlignCenter, mark2.isEmpty() ? mark : mark + QLatin1Char('\n') + mark2);
        p.restore();
    });
}

// Chip resistor or ceramic capacitor: body with tinned ends, on two pads.
void passive(QPointF c, bool horizontal, bool resistor, double len = 9.0, double wid = 5.0)
{
    // len is along the direction of the two ends and wid across it; a vertical part swaps them.
    // The caller's point is the centre in both cases.
    const double w = horizontal ? len : wid, h = horizontal ? wid : len;
    const QRectF body(c.x() - w / 2, c.y() - h / 2, w, h);
    addPart(rectPath(body), 1.5, [=](QPainter& p) {
        // Each tinned end takes 22 percent of the length, 1.98 of the default 9. e1 is the left or
        // upper end, e2 the right or lower one.
        const double end = len * 0.22;
        const QRectF e1 = horizontal ? QRectF(body.left(), body.top(), end, h) : QRectF(body.left(), body.top(), w, end);
        const QRectF e2 = horizontal ? QRectF(body.right() - end, body.top(), end, h)
                                     : QRectF(body.left(), body.bottom() - end, w, end);
        solderPad(p, e1.adjusted(-1.2, -0.8, 1.0, 0.8));
        solderPad(p, e2.adjusted(-1.0, -0.8, 1.2, 0.8));
        p.setPen(Qt::NoPen);
        if (resistor) p.setBrush(dgrad(body, QColor(48, 46, 44), QColor(14, 14, 14)));
        else p.setBrush(dgrad(body, QColor(196, 160, 112), QColor(120, 92, 58)));
        p.drawRect(body);
        if (resistor) {
            // Three-digit code, too small to read, as on a real 0805.
            p.setBrush(QColor(200, 200, 196, 150));
            const QPointF m = body.center();
            for (int i = -1; i <= 1; ++i) {
                const QPointF d = horizontal ? QPointF(i * 1.3, 0) : QPointF(0, i * 1.3);
                p.drawRect(QRectF(m + d - QPointF(0.45, 0.8), QSizeF(0.9, 1.6)));
            }
        }
        // Painted last because the body rectangle spans the full length and would otherwise hide
        // the metal ends.
        for (const QRectF& e : {e1, e2}) {
            p.setBrush(dgrad(e, QColor(238, 238, 232), QColor(140, 140, 136)));
            p.drawRect(e);
        }
    });
}

// Aluminium electrolytic seen from above: can with the vent cross and the minus band.
void electrolytic(QPointF c, double r)
{
    QPainterPath fp;
    // The outline is the round can with a small margin, although the base plate drawn below is
    // square, so the shadow on the board is round.
    fp.addEllipse(c, r + 2, r + 2);
    addPart(fp, 14.0, [=](QPainter& p) {
        // Plastic base plate first, then the can.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 24, 24));
        p.drawRect(QRectF(c.x() - r - 2, c.y() - r - 2, 2 * r + 4, 2 * r + 4));
        QRadialGradient g(c + QPointF(-r * 0.4, -r * 0.4), r * 1.4);
        g.setColorAt(0, QColor(240, 240, 244));
        g.setColorAt(0.5, QColor(186, 188, 196));
        g.setColorAt(1, QColor(110, 112, 120));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        // Sleeve showing at the rim, with its printed minus band.
        p.setPen(QPen(QColor(20, 30, 80), 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r - 1.2, r - 1.2);
        p.setPen(QPen(QColor(200, 200, 210), 2.4));
        // Uses the same circle and pen width as the sleeve line, so the band covers it exactly
        // from 200 to 260 degrees, at the lower left.
        p.drawArc(QRectF(c.x() - r + 1.2, c.y() - r + 1.2, 2 * r - 2.4, 2 * r - 2.4), 200 * 16, 60 * 16);
        p.setPen(QPen(QColor(90, 92, 100), 1.3));
        // The arms end at half the radius in both directions, about 0.71 r from the centre, which
        // keeps the cross inside the sleeve ring for the sizes used here. The pale line next to
        // one arm makes the groove look pressed in.
        const double k = r * 0.5;
        p.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
        p.drawLine(c + QPointF(-k, k), c + QPointF(k, -k));
        p.setPen(QPen(QColor(250, 250, 252, 160), 1.0));
        p.drawLine(c + QPointF(-k + 1, -k - 1), c + QPointF(k + 1, k - 1));
    });
}

// HC-49/S crystal: a metal can with rounded ends.
void crystal(QPointF c, double len, double wid)
{
    const QRectF r(c.x() - len / 2, c.y() - wid / 2, len, wid);
    // A corner radius of half the width turns the short ends into semicircles; a 40 x 15 can gets
    // a radius of 7.5.
    addPart(rectPath(r, wid / 2), 8.0, [=](QPainter& p) {
        p.setPen(QPen(QColor(90, 90, 92), 0.8));
        p.setBrush(vgrad(r, QColor(236, 236, 238), QColor(120, 120, 126)));
        p.drawRoundedRect(r, wid / 2, wid / 2);
        const QRectF top = r.adjusted(2.5, 2.5, -2.5, -2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(vgrad(top, QColor(214, 214, 218), QColor(160, 160, 166)));
        p.drawRoundedRect(top, top.height() / 2, top.height() / 2);
        p.setPen(QColor(90, 90, 96));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(5);
        p.setFont(f);
        p.drawText(top, Qt::AlignCenter, QStringLiteral("12.000"));
    });
}

// SOT-223 regulator: body, three leads and the wide tab.
void sot223(QPointF c)
{
    const QRectF body(c.x() - 14, c.y() - 7, 28, 14);
    addPart(rectPath(body), 3.0, [=](QPainter& p) {
        // The tab is 10 high but starts 9 above the body, so one pixel reaches underneath. The
        // body is painted afterwards and closes the joint without a gap.
        const QRectF tab(c.x() - 6, body.top() - 9, 12, 10);
        solderPad(p, tab.adjusted(-1, -1, 1, 1));
        p.setPen(Qt::NoPen);
        p.setBrush(dgrad(tab, QColor(236, 236, 232), QColor(140, 140, 136)));
        p.drawRect(tab);
        for (int i = -1; i <= 1; ++i) {
            const QRectF lead(c.x() + i * 9 - 1.6, body.bottom(), 3.2, 7);
            solderPad(p, lead.adjusted(-0.8, 0, 0.8, 0.8));
            // No pen is set here: solderPad() has just switched it off, so the lead is drawn
            // without an outline.
            p.setBrush(dgrad(lead, QColor(236, 236, 232), QColor(140, 140, 136)));
            p.drawRect(lead);
        }
        p.setPen(QPen(QColor(8, 8, 10), 0.8));
        p.setBrush(dgrad(body, QColor(56, 56, 60), QColor(20, 20, 22)));
        p.drawRect(body);
        p.setPen(QColor(150, 150, 150, 200));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(5);
        p.setFont(f);
        p.drawText(body, Qt::AlignCenter, QStringLiteral("1117-5"));
    });
}

// SOT-23: small three-lead package (the converters' voltage reference).
void sot23(QPointF c)
{
    const QRectF body(c.x() - 7, c.y() - 4, 14, 8);
    addPart(rectPath(body), 2.0, [=](QPainter& p) {
        // Two leads at the top and one centred at the bottom, given by their centres; each is 2.6
        // x 4.
        for (const QPointF& l : {QPointF(c.x() - 4.5, body.top() - 3), QPointF(c.x() + 4.5, body.top() - 3),
                                 QPointF(c.x(), body.bottom() + 3)}) {
            const QRectF lead(l.x() - 1.3, l.y() - 2, 2.6, 4);
            solderPad(p, lead.adjusted(-0.6, -0.6, 0.6, 0.6));
            p.setPen(Qt::NoPen);
            p.setBrush(dgrad(lead, QColor(236, 236, 232), QColor(140, 140, 136)));
            p.drawRect(lead);
        }
        p.setPen(QPen(QColor(8, 8, 10), 0.7));
        p.setBrush(dgrad(body, QColor(58, 58, 62), QColor(20, 20, 22)));
        p.drawRect(body);
    });
}

// SMA diode: black body, grey cathode band.
void diode(QPointF c)
{
    const QRectF body(c.x() - 9, c.y() - 6, 18, 12);
    addPart(rectPath(body), 2.5, [=](QPainter& p) {
        // The pads reach four pixels out and two under the body, which is drawn later and hides
        // the inner part. The cathode band is at the left end, and there is no parameter to turn
        // the part round.
        solderPad(p, QRectF(body.left() - 4, c.y() - 3.5, 6, 7));
        solderPad(p, QRectF(body.right() - 2, c.y() - 3.5, 6, 7));
        p.setPen(QPen(QColor(8, 8, 8), 0.7));
        p.setBrush(dgrad(body, QColor(60, 60, 62), QColor(22, 22, 24)));
        p.drawRoundedRect(body, 1.2, 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 170, 168));
        p.drawRect(QRectF(body.left() + 2, body.top() + 1, 2.6, body.height() - 2));
    });
}

// ---------------------------------------------------------------------------
// The connectors on the left edge

void dcJack(const QRectF& area)
{
    // Only the centre of area matters; the housing has a fixed size. With the circle used in the
    // layout the centre is near x = 71, so the body starts near x = 37, seven pixels beyond the
    // board's left edge at 44.
    const QPointF c = area.center();
    const QRectF body(c.x() - 34, c.y() - 20, 68, 40);
    addPart(rectPath(body, 2), 16.0, [=](QPainter& p) {
        // Solder lugs sticking out behind and beside the body.
        for (const QRectF& lug : {QRectF(body.right() - 2, c.y() - 4, 9, 8), QRectF(body.right() - 20, body.top() - 6, 8, 8),
                                   QRectF(body.right() - 20, body.bottom() - 2, 8, 8)}) {
            solderPad(p, lug.adjusted(-1.5, -1.5, 1.5, 1.5));
            p.setPen(Qt::NoPen);
            p.setBrush(dgrad(lug, QColor(230, 228, 220), QColor(130, 128, 120)));
            p.drawRect(lug.adjusted(1, 1, -1, -1));
        }
        p.setPen(QPen(QColor(4, 4, 4), 1.0));
        p.setBrush(vgrad(body, QColor(58, 58, 60), QColor(10, 10, 12)));
        p.drawRoundedRect(body, 2, 2);
        // The barrel nose at the board edge: a cylinder, so shaded across its height.
        const QRectF nose(body.left() - 2, body.top() + 4, 22, body.height() - 8);
        QLinearGradient cyl(nose.topLeft(), nose.bottomLeft());
        cyl.setColorAt(0, QColor(22, 22, 24));
        cyl.setColorAt(0.28, QColor(96, 96, 100));
        cyl.setColorAt(0.42, QColor(44, 44, 48));
        cyl.setColorAt(1, QColor(8, 8, 10));
        p.setPen(QPen(QColor(0, 0, 0), 0.8));
        p.setBrush(cyl);
        p.drawRoundedRect(nose, 3, 3);
        // Top face of the housing with its moulded recess and ribs.
        const QRectF top = QRectF(nose.right() + 2, body.top() + 3, body.right() - nose.right() - 5, body.height() - 6);
        p.setPen(Qt::NoPen);
        p.setBrush(vgrad(top, QColor(48, 48, 52), QColor(24, 24, 26)));
        p.drawRect(top);
        p.setBrush(QColor(14, 14, 16));
        p.drawRect(top.adjusted(8, 7, -8, -7));
        p.setPen(QPen(QColor(70, 70, 74), 0.8));
        // The ribs stand 10, 17, 24 and 31 pixels from the left of the top face, inside the
        // recess, which runs from 8 to 35. Another rib or a wider step would leave it.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(top.left() + 10 + i * 7, top.top() + 9), QPointF(top.left() + 10 + i * 7, top.bottom() - 9));
        // Gloss along the upper edge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 38));
        p.drawRect(QRectF(body.left() + 3, body.top() + 1.2, body.width() - 6, 2.2));
    });
}

void usbSocket(const QRectF& area)
{
    const QPointF c = area.center();
    // As with the jack, only the centre of area is used. The shell starts about one pixel inside
    // the board's edge, and the front face, three pixels farther left, is what overhangs it.
    const QRectF shell(c.x() - 27, c.y() - 26, 54, 52);
    addPart(rectPath(shell, 1.5), 18.0, [=](QPainter& p) {
        // Through-hole shield legs soldered at both sides.
        for (double y : {shell.top() - 5.0, shell.bottom() - 1.0}) {
            const QRectF leg(c.x() + 6, y, 10, 6);
            solderPad(p, leg.adjusted(-2, -1, 2, 1));
            p.setPen(Qt::NoPen);
            p.setBrush(dgrad(leg, QColor(220, 220, 222), QColor(130, 130, 134)));
            p.drawRect(leg.adjusted(1, 1, -1, -1));
        }
        // Nickel-plated steel shell.
        QLinearGradient g(shell.topLeft(), shell.bottomLeft());
        // Narrow bright bands near the top and bottom and a duller middle make the flat rectangle
        // read as bent, plated sheet.
        g.setColorAt(0, QColor(150, 152, 156));
        g.setColorAt(0.12, QColor(236, 238, 240));
        g.setColorAt(0.22, QColor(196, 198, 202));
        g.setColorAt(0.78, QColor(176, 178, 184));
        g.setColorAt(0.88, QColor(206, 208, 212));
        g.setColorAt(1, QColor(104, 106, 112));
        p.setPen(QPen(QColor(80, 80, 86), 1.0));
        p.setBrush(g);
        p.drawRoundedRect(shell, 1.5, 1.5);
        // The bevelled top corners run the length of the shell as two bright strips.
        p.setPen(QPen(QColor(120, 122, 128), 0.8));
        p.drawLine(QPointF(shell.left() + 1, shell.top() + 8), QPointF(shell.right() - 1, shell.top() + 8));
        p.drawLine(QPointF(shell.left() + 1, shell.bottom() - 8), QPointF(shell.right() - 1, shell.bottom() - 8));
        // Front face at the board edge: the square opening with bevelled top, seen
        // a little from the side.
        const QRectF face(shell.left() - 3, shell.top() + 1, 9, shell.height() - 2);
        p.setPen(QPen(QColor(70, 70, 76), 0.8));
        p.setBrush(vgrad(face, QColor(120, 122, 128), QColor(74, 76, 82)));
        p.drawRect(face);
        QPainterPath mouth;
        // The opening is 5 x 36. Its two left corners are cut by 3 across and 7 down, which turns
        // the slot into a foreshortened view of the bevelled mouth.
        const QRectF m = face.adjusted(2, 7, -2, -7);
        mouth.moveTo(m.left(), m.top() + 7);
        mouth.lineTo(m.left() + 3, m.top());
        mouth.lineTo(m.right(), m.top());
        mouth.lineTo(m.right(), m.bottom());
        mouth.lineTo(m.left() + 3, m.bottom());
        mouth.lineTo(m.left(), m.bottom() - 7);
        mouth.closeSubpath();
        p.setBrush(QColor(18, 18, 20));
        p.drawPath(mouth);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(226, 224, 214)); // the white tongue inside
        // The tongue is 2.5 wide and begins 1.5 inside the opening, so a dark margin stays visible
        // on both sides.
        p.drawRect(QRectF(m.left() + 1.5, c.y() - 7, m.width() - 2.5, 14));
        // Embossed spring tabs and the folded seam on top of the shell.
        p.setPen(QPen(QColor(110, 112, 118), 0.9));
        p.setBrush(QColor(214, 216, 220));
        p.drawRoundedRect(QRectF(shell.left() + 16, c.y() - 6, 14, 12), 2, 2);
        p.drawRoundedRect(QRectF(shell.left() + 34, c.y() - 12, 14, 6), 2, 2);
        p.drawRoundedRect(QRectF(shell.left() + 34, c.y() + 6, 14, 6), 2, 2);
        p.setPen(QPen(QColor(96, 98, 104), 0.8));
        p.drawLine(QPointF(shell.right() - 4, shell.top() + 9), QPointF(shell.right() - 4, shell.bottom() - 9));
        // Bright streak from the lamp.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRect(QRectF(shell.left() + 8, shell.top() + 2, shell.width() - 14, 3));
    });
}

// A 3 mm LED seen from above: flange, clear dome, the die and a reflection.
void led(QPointF c, QColor colour)
{
    // The full circle serves as footprint; the flat cut from the rim is too small to show in the
    // shadow.
    QPainterPath fp;
    fp.addEllipse(c, 9, 9);
    addPart(fp, 10.0, [=](QPainter& p) {
        // In Qt, darker(260) divides the brightness by 2.6 and lighter(170) multiplies it by 1.7,
        // so the shades of flange and dome derive from the one colour passed in.
        p.setPen(QPen(colour.darker(260), 0.8));
        QRadialGradient flange(c, 9.5);
        flange.setColorAt(0, colour.darker(140));
        flange.setColorAt(1, colour.darker(220));
        p.setBrush(flange);
        QPainterPath rim;
        rim.addEllipse(c, 9, 9);
        QPainterPath flat;
        flat.addRect(QRectF(c.x() + 7.6, c.y() - 10, 4, 20)); // cathode flat
        // Cuts off the rim beyond 7.6 pixels right of centre. The dome's radius of 7.2 stays just
        // inside that, so it never crosses the flat.
        p.drawPath(rim.subtracted(flat));
        QRadialGradient dome(c + QPointF(-2.5, -2.5), 9);
        dome.setColorAt(0, colour.lighter(170));
        dome.setColorAt(0.45, colour);
        dome.setColorAt(1, colour.darker(200));
        p.setPen(Qt::NoPen);
        p.setBrush(dome);
        p.drawEllipse(c, 7.2, 7.2);
        p.setBrush(QColor(40, 40, 40, 150));
        p.drawRect(QRectF(c.x() - 1, c.y() - 1, 2, 2));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(c + QPointF(-2.8, -3.0), 1.8, 1.3);
    });
}

// ---------------------------------------------------------------------------
// Layout

constexpr double kPitch = 12.0; // 2.54 mm at this scale

struct JumperBlock {
    // jumperBlock() uses just the centre, while the layout takes the edges to place bus lines and
    // the parts between blocks.
    QRectF area;
    int channel;
    // Values other than 1 and 2 add no shunt, here as well as for polarity.
    int range;    // 0 open, 1 shunt on the 5V side, 2 on the 2.5V side
    int polarity; // 1 BP, 2 UNI
};

// Paints the legends and frames at once but only queues the headers and shunts, so calling it from
// the silkscreen stage also puts parts on the list.
void jumperBlock(QPainter& silk, const JumperBlock& b)
{
    const QPointF c = b.area.center();
    const double left = c.x() - kPitch, right = c.x() + kPitch;
    // The two rows are 22 pixels apart. Each header is 12 high and its frame 16, so 6 pixels
    // remain between the frames.
    const double rangeY = c.y() - 9.5, polY = c.y() + 12.5;
    silkText(silk, QPointF(c.x(), c.y() - 35), QStringLiteral("CH%1").arg(b.channel), 8);
    silkText(silk, QPointF(left - 1, c.y() - 23), QStringLiteral("5V"), 7);
    silkText(silk, QPointF(right + 1, c.y() - 23), QStringLiteral("2.5V"), 7);
    silkText(silk, QPointF(left - 1, c.y() + 27.5), QStringLiteral("BP"), 7);
    silkText(silk, QPointF(right + 1, c.y() + 27.5), QStringLiteral("UNI"), 7);
    // The header covers 3 x 1 pitches, 36 x 12; the frame adds two pixels on each side, giving 40
    // x 16.
    silkRect(silk, QRectF(left - kPitch / 2 - 2, rangeY - kPitch / 2 - 2, 3 * kPitch + 4, kPitch + 4), 0.9);
    silkRect(silk, QRectF(left - kPitch / 2 - 2, polY - kPitch / 2 - 2, 3 * kPitch + 4, kPitch + 4), 0.9);

    pinHeader(QPointF(left, rangeY), 3, 1, kPitch);
    pinHeader(QPointF(left, polY), 3, 1, kPitch);
    // Each shunt bridges the middle pin and one neighbour, and follows its header into the list so
    // that it is painted on top.
    if (b.range == 1) shunt(QPointF(left, rangeY), QPointF(c.x(), rangeY), kPitch);
    if (b.range == 2) shunt(QPointF(c.x(), rangeY), QPointF(right, rangeY), kPitch);
    if (b.polarity == 1) shunt(QPointF(left, polY), QPointF(c.x(), polY), kPitch);
    if (b.polarity == 2) shunt(QPointF(c.x(), polY), QPointF(right, polY), kPitch);
}

// The painter belongs to the silkscreen layer, so what is drawn here directly is legend; copper
// and parts are merely recorded. Traces and chips are placed from the same mcu, dac and amp
// positions, so move a chip through those and not at one of its uses.
void layoutBoard(QPainter& p)
{
    // Circle areas (panel coordinates) of the spots the guide points at.
    const QRectF power = spot(80, 248, 41, 57);
    const QRectF usb = spot(37, 400, 73, 73);
    const QRectF dcin = spot(24, 304, 97, 65);
    const QRectF ledArea = spot(40, 488, 73, 57);
    const QRectF diff = spot(48, 80, 33, 201);
    const QRectF se = spot(528, 80, 33, 129);
    const double blockX[] = {120, 216, 320, 424};
    std::vector<JumperBlock> blocks;
    const int ranges[] = {0, 1, 0, 2, 1, 0, 0, 1};
    const int polarities[] = {2, 2, 1, 2, 2, 2, 1, 2};
    // Channels 0 to 3 fill the upper row and 4 to 7 the lower one. Channel 5, for instance, takes
    // column 1 of the lower row, panel position (216, 120), with the range open and the polarity
    // on UNI.
    for (int ch = 0; ch < 8; ++ch)
        blocks.push_back({spot(blockX[ch % 4], ch < 4 ? 32 : 120, 81, 89), ch, ranges[ch], polarities[ch]});

    // --- copper under the mask -------------------------------------------
    const QPointF diffFirst(diff.center().x() - kPitch / 2, diff.center().y() - 7.5 * kPitch);
    const QPointF seFirst(se.center().x() - kPitch / 2, se.center().y() - 4.5 * kPitch);
    const QPointF mcu(304, 312);
    const QPointF dacA(436, 262), dacB(436, 334);
    const double ampX[] = {214, 298, 382, 466};
    constexpr double ampY = 448;

    // Differential outputs fan out to the right of the header, into vias.
    for (int i = 0; i < 16; ++i) {
        const QPointF pin = diffFirst + QPointF(kPitch, i * kPitch);
        // Starts at the second column. Odd rows end six pixels farther out, so neighbouring vias
        // are staggered instead of stacked in one line.
        const QPointF v(pin.x() + 16 + (i % 2) * 6, pin.y() + 4);
        trace(p, {pin, QPointF(pin.x() + 10, pin.y()), v}, 1.6);
        via(p, v);
    }
    // Bus lines above the jumper rows, between them and below them.
    for (int k = 0; k < 3; ++k) {
        const double y = blocks[0].area.top() - 4 + k * 3.6;
        trace(p, {QPointF(104, y + 10), QPointF(114, y), QPointF(505, y), QPointF(514, y + 9)}, 1.6);
        via(p, QPointF(104, y + 14 + k * 2));
        via(p, QPointF(514, y + 13 + k * 2));
    }
    for (int k = 0; k < 4; ++k) {
        const double y = blocks[4].area.top() - 4.5 + k * 3.4;
        trace(p, {QPointF(114, y), QPointF(496, y)}, 1.4);
        via(p, QPointF(k % 2 ? 110 : 102, y));
        via(p, QPointF(k % 2 ? 500 : 508, y));
    }
    for (int k = 0; k < 5; ++k) {
        const double y = blocks[4].area.bottom() + 8 + k * 4;
        // Each line bends at 45 degrees over 18 - 4k pixels. As line k also starts 4k lower, all
        // five leave the bend at the same height, 18 below the first line, and then drop to the
        // converter's upper edge in parallel.
        trace(p, {QPointF(120 + k * 4, y + 14), QPointF(128 + k * 4, y), QPointF(dacA.x() - 20 + k * 5.4 - (18 - k * 4), y),
                  QPointF(dacA.x() - 20 + k * 5.4, y + 18 - k * 4), QPointF(dacA.x() - 20 + k * 5.4, dacA.y() - 14)},
              1.4);
        via(p, QPointF(120 + k * 4, y + 18));
    }
    // Channel feeds dropping between the blocks.
    for (int col = 0; col < 3; ++col) {
        // The middle of the gap between two neighbouring blocks; four columns leave three gaps.
        // The chip parts placed between the blocks later use the same formula and so sit between
        // these two traces.
        const double x = (blocks[col].area.right() + blocks[col + 1].area.left()) / 2;
        for (int k = -1; k <= 1; k += 2) trace(p, {QPointF(x + k * 6, 36), QPointF(x + k * 6, 202)}, 1.4);
        via(p, QPointF(x, 119));
    }
    // Single-ended outputs: one run per pin towards the block column.
    for (int i = 0; i < 10; ++i) {
        const QPointF pin = seFirst + QPointF(0, i * kPitch);
        trace(p, {pin, QPointF(pin.x() - 8, pin.y()), QPointF(pin.x() - 12, pin.y() + 4)}, 1.6);
        via(p, QPointF(pin.x() - 12, pin.y() + 4));
    }
    // Wide power runs from the connectors to the regulator and the jumper.
    trace(p, {QPointF(108, dcin.center().y()), QPointF(122, dcin.center().y()), QPointF(128, dcin.center().y() + 6),
              QPointF(128, 354), QPointF(136, 362)}, 4.0);
    trace(p, {QPointF(104, usb.center().y()), QPointF(122, usb.center().y()), QPointF(132, usb.center().y() - 10),
              QPointF(132, 404), QPointF(140, 396), QPointF(168, 396), QPointF(172, 392), QPointF(172, 380)}, 4.0);
    trace(p, {QPointF(power.center().x(), power.center().y()), QPointF(120, power.center().y()), QPointF(132, 283),
              QPointF(150, 283), QPointF(150, 322)}, 3.5);
    // MCU fan-out: every lead runs out to a via or on to a chip.
    auto lead = [&](int i) { return (i - 5.5) * 3.3; };
    for (int i = 0; i < 12; ++i) {
        // On each side the trace leaves the lead tip straight, then runs diagonally to a wider
        // spacing. The absolute difference of the two offsets is used for the other axis as well,
        // which makes the slope 45 degrees: lead 0 goes from -18.15 to -24.2 and so moves 6.05
        // both ways.
        const double o = lead(i);
        // right side, spreading to a staggered via field
        const double yr = mcu.y() + o, yv = mcu.y() + (i - 5.5) * 4.4;
        const double xv = 372 + (i % 3) * 7;
        trace(p, {QPointF(mcu.x() + 27, yr), QPointF(mcu.x() + 33, yr), QPointF(mcu.x() + 33 + std::abs(yv - yr), yv), QPointF(xv, yv)},
              1.1);
        via(p, QPointF(xv, yv));
        // left side
        const double xl = 258 - (i % 3) * 7;
        trace(p, {QPointF(mcu.x() - 27, yr), QPointF(mcu.x() - 33, yr), QPointF(mcu.x() - 33 - std::abs(yv - yr), yv), QPointF(xl, yv)},
              1.1);
        via(p, QPointF(xl, yv));
        // top side
        const double xt = mcu.x() + o, xf = mcu.x() + (i - 5.5) * 5.2;
        trace(p, {QPointF(xt, mcu.y() - 27), QPointF(xt, mcu.y() - 33), QPointF(xf, mcu.y() - 33 - std::abs(xf - xt)),
                  QPointF(xf, mcu.y() - 48)},
              1.1);
        via(p, QPointF(xf, mcu.y() - 51 - (i % 2) * 6));
        // bottom side
        if (i == 2 || i == 9) continue; // those two go to the crystal
        trace(p, {QPointF(xt, mcu.y() + 27), QPointF(xt, mcu.y() + 33), QPointF(xf, mcu.y() + 33 + std::abs(xf - xt)),
                  QPointF(xf, mcu.y() + 44)},
              1.1);
        via(p, QPointF(xf, mcu.y() + 47 + (i % 2) * 6));
    }
    trace(p, {QPointF(mcu.x() + lead(2), mcu.y() + 27), QPointF(mcu.x() + lead(2), 360), QPointF(mcu.x() - 14, 380)}, 1.2);
    trace(p, {QPointF(mcu.x() + lead(9), mcu.y() + 27), QPointF(mcu.x() + lead(9), 360), QPointF(mcu.x() + 14, 380)}, 1.2);
    // Converters: leads of the upper one up to the bus, of the lower one down to the amplifiers.
    for (int j = 0; j < 8; ++j) {
        const double x = dacA.x() + (j - 3.5) * 5.4;
        trace(p, {QPointF(x, dacA.y() + 14), QPointF(x, dacA.y() + 20)}, 1.2);
        via(p, QPointF(x + (j % 2 ? 2.7 : -2.7), dacA.y() + 22 + (j % 2) * 5));
        // The first four leads go to leads 0 to 3 of the third amplifier, the others to leads 3 to
        // 6 of the fourth. For j = 0, x is 417.1 and the target 365.8, so the diagonal covers 51.3
        // pixels and ends at y = 409.3, above the amplifier's lead tips at 434.
        const double tx = j < 4 ? ampX[2] + (j - 3) * 5.4 : ampX[3] + (j - 4) * 5.4;
        const double run = std::abs(tx - x);
        trace(p, {QPointF(x, dacB.y() + 14), QPointF(x, dacB.y() + 24 + (j < 4 ? 0 : 12)),
                  QPointF(tx, dacB.y() + 24 + (j < 4 ? 0 : 12) + run), QPointF(tx, ampY - 14)},
              1.2);
        trace(p, {QPointF(x, dacB.y() - 14), QPointF(x, dacB.y() - 20)}, 1.2);
        via(p, QPointF(x + (j % 2 ? 2.7 : -2.7), dacB.y() - 22 - (j % 2) * 5));
    }
    // Amplifier outputs gather on a bus that runs round to the output headers.
    for (int k = 0; k < 5; ++k) {
        const double y = 490 + k * 4;
        trace(p, {QPointF(160 - k * 4, y + 10), QPointF(170 - k * 4, y), QPointF(528 - k * 4, y), QPointF(540 - k * 4, y - 12),
                  QPointF(540 - k * 4, 232)},
              1.3);
        via(p, QPointF(160 - k * 4, y + 13));
        via(p, QPointF(540 - k * 4, 229 - (k % 2) * 5));
    }
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 7; k += 2) {
            const double x = ampX[i] + (k - 3) * 5.4;
            trace(p, {QPointF(x, ampY + 14), QPointF(x, ampY + 20)}, 1.1);
            via(p, QPointF(x, ampY + 22 + (k % 4) * 1.5));
        }
    // Ground stitching through the pour.
    for (const QPointF v : {QPointF(170, 250), QPointF(212, 350), QPointF(236, 400), QPointF(380, 402), QPointF(420, 392),
                            QPointF(496, 300), QPointF(520, 350), QPointF(540, 420), QPointF(110, 540), QPointF(240, 520),
                            QPointF(300, 530), QPointF(500, 452), QPointF(110, 470), QPointF(200, 540), QPointF(514, 260)})
        via(p, v);

    // --- silkscreen ----------------------------------------------------------
    silkRect(p, QRectF(diffFirst.x() - kPitch / 2 - 2.5, diffFirst.y() - kPitch / 2 - 2.5, 2 * kPitch + 5, 16 * kPitch + 5));
    silkRect(p, QRectF(seFirst.x() - kPitch / 2 - 2.5, seFirst.y() - kPitch / 2 - 2.5, 2 * kPitch + 5, 10 * kPitch + 5));
    silkText(p, QPointF(diffFirst.x() - 9.5, diffFirst.y()), QStringLiteral("1"), 6);
    silkText(p, QPointF(seFirst.x() + 2 * kPitch + 3.5, seFirst.y() - 11), QStringLiteral("1"), 6);
    silkText(p, QPointF(diff.center().x(), diffFirst.y() - 16), QStringLiteral("DIFF"), 6.5);
    silkText(p, QPointF(se.center().x(), se.bottom() + 6), QStringLiteral("SE OUT"), 6.5);
    // Channel 0 belongs to the second pin row, hence i + 1. The first row carries the pin 1 mark,
    // and the tenth is labelled G just after the loop.
    for (int i = 0; i < 8; ++i)
        silkText(p, QPointF(seFirst.x() + 2 * kPitch + 3.5, seFirst.y() + (i + 1) * kPitch), QString::number(i), 5.5);
    silkText(p, QPointF(seFirst.x() + 2 * kPitch + 4, seFirst.y() + 9 * kPitch), QStringLiteral("G"), 5.5);
    // Power jumper: VEXT beside the upper pin, VUSB beside the lower one.
    const double pjX = power.center().x() - 9;
    // One pitch above the circle's centre, which puts the middle of the three pins level with it.
    // The shift to the left makes room for the labels on the right.
    const QPointF pjTop(pjX, power.center().y() - kPitch);
    silkRect(p, QRectF(pjX - kPitch / 2 - 2, pjTop.y() - kPitch / 2 - 2, kPitch + 4, 3 * kPitch + 4), 0.9);
    silkText(p, QPointF(pjX + 18, pjTop.y()), QStringLiteral("VEXT"), 6.5);
    silkText(p, QPointF(pjX + 18, pjTop.y() + 2 * kPitch), QStringLiteral("VUSB"), 6.5);
    silkText(p, QPointF(dcin.center().x() + 4, dcin.center().y() + 28.5), QStringLiteral("+5V DC"), 6.5);
    silkText(p, QPointF(usb.center().x() + 10, usb.top() - 3.5), QStringLiteral("USB"), 6.5);
    silkText(p, QPointF(ledArea.center().x() - 11, ledArea.center().y() + 14), QStringLiteral("PWR"), 6);
    silkText(p, QPointF(ledArea.center().x() + 12, ledArea.center().y() + 14), QStringLiteral("ACT"), 6);
    // The offsets -11 and 12, and the 3 pixels upward, are repeated where the LEDs are added.
    // Change both together to keep each LED in the middle of its ring.
    for (double dx : {-11.0, 12.0}) {
        p.setPen(QPen(kSilk, 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(ledArea.center().x() + dx, ledArea.center().y() - 3), 10.5, 10.5);
    }
    silkText(p, QPointF(404, 532), QStringLiteral("KX-3300"), 22, true, 0, QStringLiteral("DejaVu Sans"));
    silkText(p, QPointF(404, 552), QStringLiteral("USB ANALOG OUTPUT  8 CH"), 7.5);
    silkText(p, QPointF(258, 552), QStringLiteral("REV C"), 7);
    silkText(p, QPointF(mcu.x(), mcu.y() - 34), QStringLiteral("U1"), 6);
    silkText(p, QPointF(190, 300), QStringLiteral("U5"), 6);
    silkText(p, QPointF(dacA.x() - 32, dacA.y()), QStringLiteral("U3"), 6);
    silkText(p, QPointF(dacB.x() - 32, dacB.y()), QStringLiteral("U4"), 6);
    silkText(p, QPointF(150, 318), QStringLiteral("U2"), 6);
    silkText(p, QPointF(150, 416), QStringLiteral("C1"), 6);
    silkText(p, QPointF(232, 235), QStringLiteral("C2"), 6);
    silkText(p, QPointF(474, 298), QStringLiteral("U10"), 6);
    silkText(p, QPointF(mcu.x() - 34, 378), QStringLiteral("Y1"), 6);
    // Centred over the amplifiers: 214 + 84 i reproduces ampX, and the numbers run from U6 to U9.
    for (int i = 0; i < 4; ++i) silkText(p, QPointF(214 + i * 84, 422), QStringLiteral("U%1").arg(6 + i), 6);
    for (const JumperBlock& b : blocks) jumperBlock(p, b);

    // --- parts ---------------------------------------------------------------
    pinHeader(diffFirst, 2, 16, kPitch);
    pinHeader(seFirst, 2, 10, kPitch);
    pinHeader(pjTop, 1, 3, kPitch);
    // Queued right after its header, so it covers the middle and lower posts and leaves the upper
    // one bare.
    shunt(pjTop + QPointF(0, kPitch), pjTop + QPointF(0, 2 * kPitch), kPitch); // VUSB
    dcJack(dcin);
    usbSocket(usb);
    led(QPointF(ledArea.center().x() - 11, ledArea.center().y() - 3), QColor(40, 200, 60));
    led(QPointF(ledArea.center().x() + 12, ledArea.center().y() - 3), QColor(220, 40, 30));

    icPackage(mcu, 44, 44, 12, 12, 3.3, QStringLiteral("KXM3300"), QStringLiteral("2317 A"));
    crystal(QPointF(mcu.x(), 380), 40, 15);
    icPackage(QPointF(190, 320), 14, 22, 0, 4, 5.5, QStringLiteral("24C"));
    icPackage(dacA, 46, 18, 8, 0, 5.4, QStringLiteral("DA8"), QStringLiteral("16B"));
    icPackage(dacB, 46, 18, 8, 0, 5.4, QStringLiteral("DA8"), QStringLiteral("16B"));
    // Seven leads along each long side, at the 5.4 spacing that the traces above assume for these
    // chips.
    for (double x : ampX) icPackage(QPointF(x, ampY), 40, 17, 7, 0, 5.4, QStringLiteral("OPA"), QStringLiteral("4"));
    sot223(QPointF(150, 340));
    diode(QPointF(160, 372));
    electrolytic(QPointF(150, 444), 15);
    passive(QPointF(122, 470), false, true);
    passive(QPointF(124, 500), true, true);
    passive(QPointF(124, 514), true, true);

    // Decoupling and range resistors around the chips and between the jumper blocks.
    for (int i = 0; i < 4; ++i) {
        const double x = ampX[i];
        passive(QPointF(x - 30, 476), true, false);
        passive(QPointF(x + 30, 476), true, true);
        passive(QPointF(x - 30, ampY), false, false);
    }
    for (int col = 0; col < 3; ++col) {
        const double x = (blocks[col].area.right() + blocks[col + 1].area.left()) / 2;
        for (double y : {56.0, 80.0, 142.0, 166.0}) passive(QPointF(x, y), false, int(y) % 3 == 0);
    }
    for (double y : {60.0, 92.0, 150.0, 182.0}) passive(QPointF(506, y), false, true);
    // Two columns of three rows; i = 0 and i = 3 become capacitors, the rest resistors.
    for (int i = 0; i < 6; ++i) passive(QPointF(504 + (i % 2) * 14, 370 + (i / 2) * 12), true, i % 3 != 0);
    for (double x : {240.0, 252.0, 356.0, 368.0}) passive(QPointF(x, 262), false, false);
    for (double y : {296.0, 310.0, 324.0}) passive(QPointF(226, y), true, false);
    passive(QPointF(mcu.x() - 30, 372), false, false);
    passive(QPointF(mcu.x() + 30, 372), false, false);
    for (int i = 0; i < 3; ++i) passive(QPointF(180 + i * 14, 240), false, i != 1);
    for (int i = 0; i < 3; ++i) passive(QPointF(186, 360 + i * 13), true, i == 1);
    passive(QPointF(122, 260), false, false);
    electrolytic(QPointF(232, 250), 10);
    sot23(QPointF(490, 298));
    passive(QPointF(490, 318), true, false);
    passive(QPointF(506, 298), false, true);
}

// ---------------------------------------------------------------------------
// Copper

QImage renderCopper()
{
    // Only alpha carries information here; colours just have to be opaque. Depends on traces, vias
    // and parts being complete, so it must follow layoutBoard().
    QImage cu(kW, kH, QImage::Format_ARGB32_Premultiplied);
    cu.fill(Qt::transparent);
    QPainter p(&cu);
    p.setRenderHint(QPainter::Antialiasing);
    // Ground pour over most of the board, held back from the edge.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(kBoard.adjusted(7, 7, -7, -7), 6, 6);
    // Clearances: the pour keeps its distance from every trace, via and part.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const Trace& t : traces) {
        // The extra 4.5 leaves a gap of 2.25 on each side: a 1.6 wide trace cuts a channel of 6.1.
        p.setPen(QPen(Qt::black, t.width + 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(t.path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QPointF& v : vias) p.drawEllipse(v, 4.8, 4.8);
    for (const QPointF& h : kHoles) p.drawEllipse(h, 15, 15);
    // The brush is still set, so each footprint is cleared inside as well as along its outline,
    // and the six pixel pen extends the gap three pixels outward.
    p.setPen(QPen(Qt::black, 6));
    for (const Part& part : parts) p.drawPath(part.footprint);
    // Copper is put back only after all clearances are cut. Doing both per trace would let one
    // trace's clearance eat into a neighbour already drawn. It also lets traces run through a
    // part's cleared area up to its leads.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Trace& t : traces) {
        p.setPen(QPen(Qt::white, t.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(t.path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Pads of 2.7 inside clearances of 4.8 leave a ring of 2.1 pixels without copper.
    for (const QPointF& v : vias) p.drawEllipse(v, 2.7, 2.7);
    return cu;
}

// Puts a dark dot in the middle of each pad. Runs after the mask, which would overwrite it, and
// before the shadows, which should darken it too.
void paintViaHoles(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (const QPointF& v : vias) {
        p.setBrush(QColor(6, 36, 18));
        p.drawEllipse(v, 1.2, 1.2);
    }
}

// ---------------------------------------------------------------------------
// Photographic finish

void boxBlur(std::vector<float>& a, int w, int h, int r)
{
    // Each pass averages along rows into tmp and then along columns back into a, so no average
    // reads values already replaced in the same sweep. Three box passes come close to a Gaussian;
    // with r = 2 a value spreads up to six pixels along each axis.
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                int n = 0;
                // The window is cut off at the border and n counts what is left, three samples
                // instead of five at the first pixel for r = 2. Dividing by the full width would
                // fade the shadow there.
                for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k, ++n) s += a[size_t(y * w + k)];
                tmp[size_t(y * w + x)] = s / n;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                int n = 0;
                for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k, ++n) s += tmp[size_t(k * w + x)];
                a[size_t(y * w + x)] = s / n;
            }
    }
}

// Darkens what is already in img, so it runs after board and silkscreen but before the parts,
// which would otherwise be shaded by their own shadows. Shadows of overhanging connectors also
// reach the desk.
void castShadows(QImage& img)
{
    QImage layer(kW, kH, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter sp(&layer);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        // Opaque black makes overlapping shadows merge into one: alpha cannot exceed 255, so a
        // place covered by two parts gets no darker than one.
        sp.setBrush(Qt::black);
        // Light comes from the upper left: shadows fall down and to the right.
        for (const Part& part : parts) {
            const double off = part.height * 0.35;
            // Four copies at a quarter, half, three quarters and the full offset fill the strip
            // between part and shadow. The steps are exact in binary, so the last one is reached.
            // The jack, height 16, ends 5.6 pixels right and 6.2 down.
            for (double t = 0.25; t <= 1.0; t += 0.25)
                sp.drawPath(part.footprint.translated(off * t, off * t * 1.1));
        }
    }
    std::vector<float> a(size_t(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) a[size_t(y * kW + x)] = qAlpha(layer.pixel(x, y)) / 255.0f;
    boxBlur(a, kW, kH, 2);
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kW; ++x) {
            // Full shadow keeps 45 percent of the light, turning a channel of 200 into 90; the
            // blurred rim lies in between.
            const double k = 1.0 - 0.55 * a[size_t(y * kW + x)];
            const QRgb c = line[x];
            line[x] = qRgb(clamp255(qRed(c) * k), clamp255(qGreen(c) * k), clamp255(qBlue(c) * k));
        }
    }
}

void finish(QImage& img)
{
    // A slight softness, as from a real lens, then the lamp's falloff and sensor noise.
    QImage src = img.copy();
    std::normal_distribution<double> noise(0.0, 2.2);
    for (int y = 0; y < kH; ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kW; ++x) {
            double acc[3] = {0, 0, 0}, wsum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = std::clamp(x + dx, 0, kW - 1), yy = std::clamp(y + dy, 0, kH - 1);
                    // The weights add up to 4 + 4 * 0.6 + 4 * 0.3 = 7.6, so the centre keeps about
                    // 53 percent. At the border the clamped coordinates repeat edge pixels, and
                    // the sum stays the same.
                    const double w = (dx == 0 && dy == 0) ? 4.0 : (dx == 0 || dy == 0) ? 0.6 : 0.3;
                    const QRgb c = src.pixel(xx, yy);
                    acc[0] += qRed(c) * w;
                    acc[1] += qGreen(c) * w;
                    acc[2] += qBlue(c) * w;
                    wsum += w;
                }
            const double nx = (x - kW * 0.35) / kW, ny = (y - kH * 0.35) / kH;
            // Brightest, at 1.06, about 35 percent in from the left and top, then falling with the
            // square of the distance to roughly 0.87 in the lower right corner.
            const double light = 1.06 - 0.22 * (nx * nx + ny * ny);
            // One value shared by the three channels changes brightness; the smaller separate ones
            // add a little colour noise.
            const double n = noise(rng);
            out[x] = qRgb(clamp255(acc[0] / wsum * light + n + noise(rng) * 0.6),
                          clamp255(acc[1] / wsum * light + n + noise(rng) * 0.6),
                          clamp255(acc[2] / wsum * light + n + noise(rng) * 0.6));
        }
    }
}

// Returns false when the file cannot be opened or closed properly. With libjpeg's standard error
// handler, a fatal error inside the library prints a message and ends the process instead of
// coming back here.
bool writeJpeg(const QImage& image, const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Three bytes per pixel in the order red, green, blue, which is what the component count and
    // JCS_RGB below announce to libjpeg.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The handler has to be in place before the compressor is created, since creation can already
    // report an error through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set, and resets the remaining parameters, so quality, sampling
    // and density must come after it.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to values that a baseline file may hold.
    jpeg_set_quality(&cinfo, 90, TRUE);
    // Full-resolution colour: the pins, LEDs and legends are only a few pixels wide.
    cinfo.comp_info[0].h_samp_factor = 1;
    // Component 0 is luma, which libjpeg samples 2 x 2 by default relative to chroma. With 1 x 1
    // the three components have equal resolution.
    cinfo.comp_info[0].v_samp_factor = 1;
    // The page's pictures are all at 96 dpi.
    cinfo.write_JFIF_header = TRUE;
    // Unit 1 means dots per inch; with 0 the two densities would only describe the pixel's aspect
    // ratio.
    cinfo.density_unit = 1;
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Asks the image for each row's address, as QImage may pad rows. libjpeg advances
        // next_scanline itself, and the cast is needed only because its row type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(f) == 0;
}

} // namespace

// Exit status is 2 for wrong arguments, 1 if the file could not be written and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.jpg>\n", argv[0]);
        return 2;
    }
    // Lets the tool run without a display while respecting a platform chosen by the caller. It
    // must be set before QGuiApplication is constructed, which reads it; the application object in
    // turn is needed for the fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Lay out first: that records the copper and the parts and paints the silkscreen.
    QImage silk(kW, kH, QImage::Format_ARGB32_Premultiplied);
    silk.fill(Qt::transparent);
    {
        QPainter p(&silk);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        layoutBoard(p);
    }
    // Left unfilled because the next call writes every pixel. The 32-bit format is what the
    // functions that access rows as QRgb rely on.
    QImage img(kW, kH, QImage::Format_RGB32);
    paintBackdropAndMask(img, renderCopper());
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paintViaHoles(p);
        paintMountingHoles(p);
        // The legend goes over the holes and under the shadows, so parts standing on the board
        // shade it as well.
        p.drawImage(0, 0, silk);
    }
    castShadows(img);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (const Part& part : parts) part.draw(p);
    }
    // Comes last so that blur, falloff and noise cover board and parts alike; anything painted
    // later would look pasted on.
    finish(img);

    if (!writeJpeg(img, argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
