// Draws the two galaxy pictures of the Milky Way view from a simple model of a
// barred spiral galaxy: MilkyWayTopView.jpg (face-on, seen from the north
// galactic pole) and MilkyWaySideView.jpg (edge-on, seen from beyond the Sun
// looking towards the galactic centre, north up).
//
// The geometry is fixed by the program that shows the pictures:
//   - 25.208333 light years per pixel in both pictures;
//   - the Sun at column 2460, row 3310 of the top picture;
//   - the galactic centre straight above the Sun, 26,700 light years away;
//   - galactic longitude 90 degrees (the direction of rotation) to the left, so the
//     disc turns clockwise on the screen and the arms trail counter-clockwise;
//   - the side picture as wide as the top one, 818 rows, the galactic plane on row 409.
//
// Everything is computed from fixed constants and one fixed seed, so a second
// run writes the same pixels. Usage: milkyway_generator <output folder>

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLyPerPixel = 25.208333333333332;
constexpr int kWidth = 4920;
constexpr int kTopHeight = 4502;
constexpr int kSideHeight = 818;
constexpr double kSunCol = 2460.0;
constexpr double kSunRow = 3310.0;
constexpr double kSunDistance = 26700.0;  // light years to the centre
constexpr double kCentreRow = kSunRow - kSunDistance / kLyPerPixel;
constexpr double kSidePlaneRow = 409.0;
constexpr int kJpegQuality = 85;

// --- deterministic randomness ---------------------------------------------------

// SplitMix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    double Normal()
    {
        double u1 = std::max(Uniform(), 1e-300), u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }

private:
    std::uint64_t state_;
};

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

double Lattice(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    return double(Hash(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF);
}

// Value noise in [0, 1] with smooth interpolation.
double ValueNoise(double x, double y, std::uint32_t seed)
{
    double fx = std::floor(x), fy = std::floor(y);
    auto ix = std::int32_t(fx), iy = std::int32_t(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal noise in about [0, 1]; scale in light years of the coarsest octave.
double Fbm(double x, double y, double scale, int octaves, std::uint32_t seed)
{
    double sum = 0.0, amp = 0.5, norm = 0.0;
    double f = 1.0 / scale;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x * f, y * f, seed + std::uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
        f *= 2.03;
    }
    return sum / norm;
}

double SmoothStep(double a, double b, double x)
{
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double WrapAngle(double a)
{
    a = std::fmod(a + kPi, 2.0 * kPi);
    if (a < 0)
        a += 2.0 * kPi;
    return a - kPi;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
    Rgb& operator+=(const Rgb& o) { r += o.r; g += o.g; b += o.b; return *this; }
};
Rgb operator*(const Rgb& c, double k) { return {c.r * k, c.g * k, c.b * k}; }

const Rgb kBulgeColour{1.00, 0.80, 0.52};
const Rgb kDiscColour{0.90, 0.86, 0.84};
const Rgb kArmColour{0.62, 0.76, 1.00};
const Rgb kNebulaColour{1.00, 0.42, 0.62};

// --- the model, in light years about the centre: X to the right, Y down the screen ---

constexpr double kPitch = 12.5 * kPi / 180.0;
constexpr double kArmStartRadius = 13000.0;
const double kTanPitch = std::tan(kPitch);
const double kSinPitch = std::sin(kPitch);

// The direction of the bar's near end: towards the Sun and turned 27 degrees to
// positive longitude (left on the screen).
const double kBarAngle = 27.0 * kPi / 180.0;
const double kBarUx = -std::sin(kBarAngle), kBarUy = std::cos(kBarAngle);

struct Arm {
    double startAngle;  // screen angle (atan2 of Y, X) at the start radius
    double strength;
};

// Angles grow clockwise on the screen (Y points down), the way the disc turns;
// a trailing arm therefore loses angle as it winds outwards. The Sun (straight
// below the centre, angle pi/2) sits half-way between two arms.
std::array<Arm, 4> MakeArms()
{
    double wind = std::log(kSunDistance / kArmStartRadius) / kTanPitch;
    std::array<Arm, 4> arms{};
    for (int i = 0; i < 4; ++i) {
        arms[i].startAngle = kPi / 2 + wind + kPi / 4 + i * kPi / 2;
        arms[i].strength = (i % 2 == 0) ? 1.0 : 0.55;
    }
    return arms;
}
const std::array<Arm, 4> kArms = MakeArms();

double ArmAngle(double startAngle, double radius)
{
    return startAngle - std::log(radius / kArmStartRadius) / kTanPitch;
}

// Signed distance across the nearest winding of an arm (negative on its inner side).
double ArmOffset(double startAngle, double radius, double angle)
{
    return WrapAngle(angle - ArmAngle(startAngle, radius)) * radius * kSinPitch;
}

struct PlaneSample {
    Rgb light;       // emitted light of disc, arms, bar and bulge
    double dust;     // optical depth of the dust lanes
    double discLight;  // light of the disc and arms alone, for the side picture
};

PlaneSample SamplePlane(double x, double y)
{
    PlaneSample s{};
    double radius = std::hypot(x, y);
    double angle = std::atan2(y, x);
    double taper = 1.0 / (1.0 + std::exp((radius - 47000.0) / 2600.0));

    // Bulge and bar.
    double bulge = 1.6 * std::exp(-radius / 1300.0) + 0.55 * std::exp(-std::pow(radius / 4200.0, 2.0));
    double a = x * kBarUx + y * kBarUy, b = -x * kBarUy + y * kBarUx;
    double barShape = std::pow(std::pow(std::fabs(a) / 14500.0, 2.6) + std::pow(std::fabs(b) / 4600.0, 2.6), 1.0 / 2.6);
    double bar = 0.55 * std::exp(-2.2 * barShape);
    s.light += kBulgeColour * (bulge + bar);

    // Smooth disc.
    double disc = 0.40 * std::exp(-radius / 10500.0) * taper;

    // Arms, clumpy, with dust on their inner edges.
    double clump = Fbm(x, y, 2600.0, 5, 11);
    double fine = Fbm(x, y, 600.0, 4, 23);
    double onset = SmoothStep(8000.0, 15000.0, radius);
    double arms = 0.0, dust = 0.0;
    constexpr double kArmWidth = 1500.0;
    for (const Arm& arm : kArms) {
        double d = ArmOffset(arm.startAngle, std::max(radius, 1.0), angle);
        double along = arm.strength * onset * taper * std::exp(-radius / 21000.0);
        double widen = 1.0 + radius / 40000.0;
        arms += along * std::exp(-std::pow(d / (kArmWidth * widen), 2.0));
        dust += along * std::exp(-std::pow((d + 0.55 * kArmWidth * widen) / (0.45 * kArmWidth * widen), 2.0));
    }
    // The local spur: a short, weak arm segment just outside the Sun.
    {
        double spurStart = kPi / 2 + std::log((kSunDistance + 1200.0) / kArmStartRadius) / kTanPitch;
        double d = ArmOffset(spurStart, std::max(radius, 1.0), angle);
        double span = std::exp(-std::pow(WrapAngle(angle - kPi / 2) / 0.42, 2.0));
        double along = 0.35 * span * taper * std::exp(-radius / 21000.0);
        arms += along * std::exp(-std::pow(d / 1000.0, 2.0));
        dust += 0.5 * along * std::exp(-std::pow((d + 700.0) / 500.0, 2.0));
    }
    arms *= 0.30 + 1.4 * clump * clump;
    dust *= 0.4 + 1.6 * fine;
    // Dust along the leading edges of the bar.
    double barDust = std::exp(-std::pow((std::fabs(b) - 3600.0) / 900.0, 2.0)) * SmoothStep(15000.0, 5000.0, std::fabs(a));
    dust += 0.6 * barDust * fine;

    s.light += kDiscColour * (disc * (0.75 + 0.5 * fine));
    s.light += kArmColour * (0.85 * arms);
    s.discLight = disc + 0.85 * arms;
    s.dust = 1.3 * dust;
    return s;
}

std::uint8_t Encode(double linear, double exposure)
{
    double c = 1.0 - std::exp(-exposure * std::max(linear, 0.0));
    c = std::pow(c, 1.0 / 1.25);
    return std::uint8_t(std::clamp(std::lround(c * 255.0), 0L, 255L));
}

struct Canvas {
    int width, height;
    std::vector<Rgb> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    Rgb& At(int col, int row) { return pixels[std::size_t(row) * std::size_t(width) + std::size_t(col)]; }

    // Adds a round Gaussian spot of the given radius (pixels).
    void Splat(double col, double row, double radius, const Rgb& colour)
    {
        int r = int(std::ceil(radius * 3.0));
        int c0 = std::max(0, int(col) - r), c1 = std::min(width - 1, int(col) + r);
        int r0 = std::max(0, int(row) - r), r1 = std::min(height - 1, int(row) + r);
        for (int yy = r0; yy <= r1; ++yy)
            for (int xx = c0; xx <= c1; ++xx) {
                double dx = xx + 0.5 - col, dy = yy + 0.5 - row;
                At(xx, yy) += colour * std::exp(-(dx * dx + dy * dy) / (2.0 * radius * radius));
            }
    }

    QImage ToImage(double exposure) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int row = 0; row < height; ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < width; ++col) {
                const Rgb& p = pixels[std::size_t(row) * std::size_t(width) + std::size_t(col)];
                line[col] = qRgb(Encode(p.r, exposure), Encode(p.g, exposure), Encode(p.b, exposure));
            }
        }
        image.setColorSpace(QColorSpace::SRgb);
        return image;
    }
};

double ColToX(double col) { return (col + 0.5 - kSunCol) * kLyPerPixel; }
double RowToY(double row) { return (row + 0.5 - kCentreRow) * kLyPerPixel; }

// Draws the top picture and returns, per column, the disc light and dust summed
// along the line of sight of the side picture (down the columns).
QImage DrawTop(std::vector<double>& columnLight, std::vector<double>& columnDust)
{
    Canvas canvas(kWidth, kTopHeight);
    columnLight.assign(kWidth, 0.0);
    columnDust.assign(kWidth, 0.0);
    for (int row = 0; row < kTopHeight; ++row) {
        double y = RowToY(row);
        for (int col = 0; col < kWidth; ++col) {
            PlaneSample s = SamplePlane(ColToX(col), y);
            canvas.At(col, row) = s.light * std::exp(-s.dust);
            columnLight[col] += s.discLight;
            columnDust[col] += s.dust;
        }
    }

    Random random(20240917);
    // Star-forming regions along the arms.
    for (int i = 0; i < 2600; ++i) {
        const Arm& arm = kArms[random.Next() % kArms.size()];
        double radius = random.Range(kArmStartRadius * 1.05, 46000.0);
        double angle = ArmAngle(arm.startAngle, radius) + random.Normal() * 0.03;
        radius += random.Normal() * 500.0;
        if (random.Uniform() > arm.strength)
            continue;
        double x = radius * std::cos(angle), y = radius * std::sin(angle);
        double col = kSunCol + x / kLyPerPixel, row = kCentreRow + y / kLyPerPixel;
        double size = random.Range(1.2, 4.5);
        double glow = random.Range(0.08, 0.35) * std::exp(-radius / 30000.0);
        canvas.Splat(col, row, size, (random.Uniform() < 0.6 ? kNebulaColour : kArmColour) * glow);
    }
    // Resolved stars, denser where the disc is bright.
    for (int i = 0; i < 60000; ++i) {
        double col = random.Range(0, kWidth), row = random.Range(0, kTopHeight);
        PlaneSample s = SamplePlane(ColToX(col), RowToY(row));
        double density = std::min(1.0, 0.04 + 2.5 * s.discLight);
        if (random.Uniform() > density)
            continue;
        double warm = random.Uniform();
        Rgb colour = warm < 0.3 ? Rgb{1.0, 0.85, 0.7} : Rgb{0.8, 0.88, 1.0};
        canvas.Splat(col, row, random.Range(0.45, 0.8), colour * random.Range(0.15, 0.6));
    }
    return canvas.ToImage(1.7);
}

QImage DrawSide(const std::vector<double>& columnLight, const std::vector<double>& columnDust)
{
    Canvas canvas(kWidth, kSideHeight);
    double maxLight = *std::max_element(columnLight.begin(), columnLight.end());
    double maxDust = *std::max_element(columnDust.begin(), columnDust.end());
    for (int col = 0; col < kWidth; ++col) {
        double y = ColToX(col);  // across the picture, in the plane
        double light = columnLight[col] / maxLight;
        double dustColumn = columnDust[col] / maxDust;
        double grain = Fbm(y, 0.0, 1800.0, 5, 37);
        for (int row = 0; row < kSideHeight; ++row) {
            double z = (kSidePlaneRow - row - 0.5) * kLyPerPixel;
            double thin = 1.0 / std::pow(std::cosh(z / 900.0), 2.0);
            double thick = 0.18 / std::pow(std::cosh(z / 3000.0), 2.0);
            Rgb p = kDiscColour * (0.55 * light * (thin + thick));
            p += kArmColour * (0.25 * light * thin * (0.6 + 0.8 * grain));
            // The bar seen nearly end-on makes a boxy bulge.
            double r = std::pow(std::pow(std::fabs(y) / 6200.0, 2.4) + std::pow(std::fabs(z) / 4300.0, 2.4), 1.0 / 2.4);
            double core = std::hypot(y, z * 1.4);
            p += kBulgeColour * (0.9 * std::exp(-2.0 * r) + 1.1 * std::exp(-core / 1100.0));
            double patch = Fbm(y, z * 3.0, 900.0, 4, 41);
            double tau = 2.4 * dustColumn * std::exp(-std::pow(z / 330.0, 2.0)) * (0.5 + patch);
            canvas.At(col, row) = p * std::exp(-tau);
        }
    }
    Random random(20240918);
    for (int i = 0; i < 9000; ++i) {
        double col = random.Range(0, kWidth);
        double row = kSidePlaneRow + random.Normal() * random.Range(20.0, 160.0);
        if (row < 0 || row >= kSideHeight)
            continue;
        Rgb colour = random.Uniform() < 0.3 ? Rgb{1.0, 0.85, 0.7} : Rgb{0.8, 0.88, 1.0};
        canvas.Splat(col, row, random.Range(0.45, 0.8), colour * random.Range(0.1, 0.45));
    }
    return canvas.ToImage(1.7);
}

bool Save(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kJpegQuality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "Could not write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("Wrote %s (%d x %d)\n", qPrintable(path), image.width(), image.height());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    std::vector<double> columnLight, columnDust;
    QImage top = DrawTop(columnLight, columnDust);
    QImage side = DrawSide(columnLight, columnDust);
    bool ok = Save(top, out.filePath("MilkyWayTopView.jpg")) && Save(side, out.filePath("MilkyWaySideView.jpg"));
    return ok ? 0 : 1;
}
