#include "satellites/Sgp4.h"

#include "astro/Constants.h"
#include "satellites/Sgp4DeepSpace.h"
#include "satellites/Sgp4Math.h"

#include <cmath>
#include <numbers>
#include <cstdio>

namespace {

using astro::kPi;
using astro::kTwoPi;
constexpr double kTwoThirds = 2.0 / 3.0;
// Guard against the singularity of the long-period terms at an inclination of 180 deg.
constexpr double kSmallDivisor = 1.5e-12;
// The density function's reference altitudes: q0 = 120 km, s = 78 km.
constexpr double kQ0Km = 120.0;
constexpr double kS0Km = 78.0;

// fmod(x, 2 pi): angles inside one turn are left untouched, and those within a
// thousand turns lose their whole turns by one multiplication, which differs from
// fmod by no more than 1e-13 rad.
inline double ReduceAngle(double x)
{
    const double a = std::fabs(x);
    if (a < kTwoPi)
        return x;
    if (a < 1000.0 * kTwoPi)
        return x - kTwoPi * std::trunc(x * (1.0 / kTwoPi));
    return std::fmod(x, kTwoPi);
}

// Moves (s, c) = (sin a, cos a) on to a + d for a small step d, |d| < 0.01, where the
// series below are exact in double precision; two multiplications instead of a
// sine and a cosine.
constexpr double kSmallStep = 0.01;
inline void RotateBySmallAngle(double& s, double& c, double d)
{
    const double d2 = d * d;
    if (d2 < 1e-10) {
        // |d| < 1e-5: the next terms lie below 1e-22 of the result.
        const double rotated = s * (1.0 - 0.5 * d2) + c * (d - d * d2 * (1.0 / 6));
        c = c * (1.0 - 0.5 * d2) - s * (d - d * d2 * (1.0 / 6));
        s = rotated;
        return;
    }
    const double sd =
        d * (1.0 + d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880)))));
    const double cd = 1.0 + d2 * (-1.0 / 2 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320))));
    const double rotated = s * cd + c * sd;
    c = c * cd - s * sd;
    s = rotated;
}

bool IsFinite(const Sgp4Elements& e)
{
    const double all[] = {e.epochDays, e.bstar, e.ndot, e.nddot, e.ecco,
                          e.argpo,     e.inclo, e.mo,   e.noKozai, e.nodeo};
    for (double x : all)
        if (!std::isfinite(x))
            return false;
    return true;
}

// Long-period coefficient of the J3 term in the mean longitude.
double LongPeriodXlcof(double j3oj2, double sini, double cosi)
{
    const double divisor = std::fabs(cosi + 1.0) > kSmallDivisor ? 1.0 + cosi : kSmallDivisor;
    return -0.25 * j3oj2 * sini * (3.0 + 5.0 * cosi) / divisor;
}

// The epoch quantities: un-Kozai the mean motion, the semi-major axis and the
// functions of eccentricity and inclination.
void InitEpochConstants(Sgp4State::EpochConstants& ep)
{
    const Sgp4Elements& el = ep.elements;
    const GravityConstants& g = ep.gravity;

    ep.eccsq = el.ecco * el.ecco;
    ep.omeosq = 1.0 - ep.eccsq;
    ep.rteosq = std::sqrt(ep.omeosq);
    ep.cosio = std::cos(el.inclo);
    ep.cosio2 = ep.cosio * ep.cosio;
    ep.sinio = std::sin(el.inclo);

    // The element sets carry the Kozai mean motion; the model runs on Brouwer's.
    const double ak = std::pow(g.xke / el.noKozai, kTwoThirds);
    const double d1 = 0.75 * g.j2 * (3.0 * ep.cosio2 - 1.0) / (ep.rteosq * ep.omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    ep.noUnkozai = el.noKozai / (1.0 + del);

    ep.ao = std::pow(g.xke / ep.noUnkozai, kTwoThirds);
    ep.con41 = 3.0 * ep.cosio2 - 1.0;
    ep.x1mth2 = 1.0 - ep.cosio2;
    ep.x7thm1 = 7.0 * ep.cosio2 - 1.0;

    const double jdEpoch = el.epochDays + 2433281.5;
    if (ep.mode == Sgp4Mode::Afspc) {
        // The older operational code's sidereal angle, from days since 1970.
        const double ts70 = jdEpoch - 2433281.5 - 7305.0;
        const double ds70 = std::floor(ts70 + 1.0e-8);
        const double tfrac = ts70 - ds70;
        const double c1 = 1.72027916940703639e-2;
        const double thgr70 = 1.7321343856509374;
        const double fk5r = 5.07551419432269442e-15;
        const double c1p2p = c1 + kTwoPi;
        double gsto = std::fmod(thgr70 + c1 * ds70 + c1p2p * tfrac + ts70 * ts70 * fk5r, kTwoPi);
        if (gsto < 0.0)
            gsto += kTwoPi;
        ep.gsto = gsto;
    } else {
        ep.gsto = gstime(jdEpoch);
    }
}

// Secular zonal rates and the drag coefficients of SGP4. Deep-space orbits use the
// secular rates too; they skip the higher-order drag terms.
void InitNearEarthTerms(const Sgp4State::EpochConstants& ep, Sgp4State::NearEarthTerms& ne,
                        double& sfour, double& tsi)
{
    const Sgp4Elements& el = ep.elements;
    const GravityConstants& g = ep.gravity;
    const double ao = ep.ao;
    const double no = ep.noUnkozai;

    // Perigee height sets the density function's s; below 156 km it follows the
    // perigee down, to no less than 20 km.
    const double rp = ao * (1.0 - el.ecco);
    const double perigeeKm = (rp - 1.0) * g.radiusEarthKm;
    double sKm = kS0Km;
    if (perigeeKm < 156.0) {
        sKm = perigeeKm - kS0Km;
        if (perigeeKm < 98.0)
            sKm = 20.0;
    }
    const double qzms24 = std::pow((kQ0Km - sKm) / g.radiusEarthKm, 4.0);
    sfour = sKm / g.radiusEarthKm + 1.0;

    const double po = ao * ep.omeosq;
    const double pinvsq = 1.0 / (po * po);
    tsi = 1.0 / (ao - sfour);
    ne.eta = ao * el.ecco * tsi;
    const double etasq = ne.eta * ne.eta;
    const double eeta = el.ecco * ne.eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);

    const double cc2 =
        coef1 * no *
        (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
         0.375 * g.j2 * tsi / psisq * ep.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    ne.cc1 = el.bstar * cc2;
    const double cc3 =
        el.ecco > 1.0e-4 ? -2.0 * coef * tsi * g.j3oj2 * no * ep.sinio / el.ecco : 0.0;
    ne.cc4 = 2.0 * no * coef1 * ao * ep.omeosq *
             (ne.eta * (2.0 + 0.5 * etasq) + el.ecco * (0.5 + 2.0 * etasq) -
              g.j2 * tsi / (ao * psisq) *
                  (-3.0 * ep.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                   0.75 * ep.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) *
                       std::cos(2.0 * el.argpo)));
    ne.cc5 = 2.0 * coef1 * ao * ep.omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

    const double cosio4 = ep.cosio2 * ep.cosio2;
    const double temp1 = 1.5 * g.j2 * pinvsq * no;
    const double temp2 = 0.5 * temp1 * g.j2 * pinvsq;
    const double temp3 = -0.46875 * g.j4 * pinvsq * pinvsq * no;
    ne.mdot = no + 0.5 * temp1 * ep.rteosq * ep.con41 +
              0.0625 * temp2 * ep.rteosq * (13.0 - 78.0 * ep.cosio2 + 137.0 * cosio4);
    ne.argpdot = -0.5 * temp1 * (1.0 - 5.0 * ep.cosio2) +
                 0.0625 * temp2 * (7.0 - 114.0 * ep.cosio2 + 395.0 * cosio4) +
                 temp3 * (3.0 - 36.0 * ep.cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * ep.cosio;
    ne.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * ep.cosio2) +
                           2.0 * temp3 * (3.0 - 7.0 * ep.cosio2)) *
                              ep.cosio;
    ne.xpidot = ne.argpdot + ne.nodedot;
    ne.omgcof = el.bstar * cc3 * std::cos(el.argpo);
    ne.xmcof = el.ecco > 1.0e-4 ? -kTwoThirds * coef * el.bstar / eeta : 0.0;
    ne.nodecf = 3.5 * ep.omeosq * xhdot1 * ne.cc1;
    ne.t2cof = 1.5 * ne.cc1;
    ne.xlcof = LongPeriodXlcof(g.j3oj2, ep.sinio, ep.cosio);
    ne.aycof = -0.5 * g.j3oj2 * ep.sinio;
    const double delm = 1.0 + ne.eta * std::cos(el.mo);
    ne.delmo = delm * delm * delm;
    ne.sinmao = std::sin(el.mo);
    ne.aUnperturbed = ep.ao;
}

// The drag polynomial's higher terms, for perigees above 220 km in near-Earth orbits.
void InitHigherDragTerms(const Sgp4State::EpochConstants& ep, Sgp4State::NearEarthTerms& ne,
                         double sfour, double tsi)
{
    const double ao = ep.ao;
    const double cc1sq = ne.cc1 * ne.cc1;
    ne.d2 = 4.0 * ao * tsi * cc1sq;
    const double temp = ne.d2 * tsi * ne.cc1 / 3.0;
    ne.d3 = (17.0 * ao + sfour) * temp;
    ne.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * ne.cc1;
    ne.t3cof = ne.d2 + 2.0 * cc1sq;
    ne.t4cof = 0.25 * (3.0 * ne.d3 + ne.cc1 * (12.0 * ne.d2 + 10.0 * cc1sq));
    ne.t5cof = 0.2 * (3.0 * ne.d4 + 12.0 * ne.cc1 * ne.d3 + 6.0 * ne.d2 * ne.d2 +
                      15.0 * cc1sq * (2.0 * ne.d2 + cc1sq));
}

}  // namespace

GravityConstants getgravconst(GravityModel model)
{
    struct Set {
        double mu, radiusEarthKm, j2, j3, j4;
    };
    // By selector: WGS-72 old, WGS-72, WGS-84.
    static constexpr Set kSets[3] = {
        {398600.79964, 6378.135, 0.001082616, -0.00000253881, -0.00000165597},
        {398600.8, 6378.135, 0.001082616, -0.00000253881, -0.00000165597},
        {398600.5, 6378.137, 0.00108262998905, -0.00000253215306, -0.00000161098761},
    };
    const Set& set = kSets[static_cast<int>(model)];
    GravityConstants g{};
    g.mu = set.mu;
    g.radiusEarthKm = set.radiusEarthKm;
    g.j2 = set.j2;
    g.j3 = set.j3;
    g.j4 = set.j4;
    // The old WGS-72 set carries the rounded value of the original code.
    g.xke = model == GravityModel::Wgs72Old
                ? 0.0743669161
                : 60.0 / std::sqrt(g.radiusEarthKm * g.radiusEarthKm * g.radiusEarthKm / g.mu);
    g.tumin = 1.0 / g.xke;
    g.j3oj2 = g.j3 / g.j2;
    return g;
}

bool getgravconst(int selector, GravityConstants& constants)
{
    if (selector < 0 || selector > 2) {
        std::printf("unknown gravity option (%d)\n", selector);
        return false;
    }
    constants = getgravconst(static_cast<GravityModel>(selector));
    return true;
}

Sgp4Elements Sgp4ElementsOf(const SatelliteElementSet& set)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double degToRad = std::numbers::pi / 180.0;
    Sgp4Elements e;
    e.epochDays = set.PropagatorEpoch();
    e.bstar = set.dragTerm;
    e.ndot = set.meanMotionRate * twoPi / (1440.0 * 1440.0);
    e.nddot = set.meanMotionSecondRate * twoPi / (1440.0 * 1440.0 * 1440.0);
    e.ecco = set.eccentricity;
    e.argpo = set.argOfPericentre * degToRad;
    e.inclo = set.inclination * degToRad;
    e.mo = set.meanAnomaly * degToRad;
    e.noKozai = set.meanMotion * twoPi / 1440.0;
    e.nodeo = set.ascendingNode * degToRad;
    return e;
}

bool InitSgp4State(GravityModel gravity, Sgp4Mode mode, const SatelliteElementSet& set, Sgp4State& state)
{
    return InitSgp4State(gravity, mode, Sgp4ElementsOf(set), state);
}

bool InitSgp4State(GravityModel gravity, Sgp4Mode mode, const Sgp4Elements& elements,
                   Sgp4State& state)
{
    state = Sgp4State{};
    Sgp4State::EpochConstants& ep = state.epoch;
    ep.gravity = getgravconst(gravity);
    ep.mode = mode;
    ep.elements = elements;

    // The model divides by the mean motion and takes its 2/3 power, so a negative or
    // zero one would make every result NaN; it is the model's "mean motion not
    // positive". Eccentricities outside [0, 1) have no orbit to propagate.
    if (!IsFinite(elements)) {
        ep.initError = kSgp4NotFinite;
        return false;
    }
    if (!(elements.noKozai > 0.0)) {
        ep.initError = kSgp4MeanMotion;
        return false;
    }
    if (elements.ecco < 0.0 || elements.ecco >= 1.0) {
        ep.initError = kSgp4MeanEccentricity;
        return false;
    }

    InitEpochConstants(ep);
    // The un-Kozai step can itself drive a strongly retrograde, nearly parabolic set
    // to a non-positive mean motion.
    if (!(ep.noUnkozai > 0.0) || !std::isfinite(ep.ao)) {
        ep.initError = kSgp4MeanMotion;
        return false;
    }

    const double rp = ep.ao * (1.0 - elements.ecco);
    ep.isimp = rp < 220.0 / ep.gravity.radiusEarthKm + 1.0;

    double sfour = 0, tsi = 0;
    InitNearEarthTerms(ep, state.nearEarth, sfour, tsi);

    if (kTwoPi / ep.noUnkozai >= 225.0) {
        ep.deepSpace = true;
        ep.isimp = true;
        InitDeepSpaceTerms(ep, state.nearEarth, state.deepSpace);
    }
    if (!ep.isimp)
        InitHigherDragTerms(ep, state.nearEarth, sfour, tsi);
    return true;
}

Sgp4Result Sgp4State::Propagate(double t, ResonanceCursor* cursor) const
{
    Sgp4Result result;
    const EpochConstants& ep = epoch;
    const NearEarthTerms& ne = nearEarth;
    const Sgp4Elements& el = ep.elements;
    const GravityConstants& g = ep.gravity;
    if (ep.initError != kSgp4Ok) {
        result.error = ep.initError;
        return result;
    }
    if (!std::isfinite(t)) {
        result.error = kSgp4NotFinite;
        return result;
    }

    // Secular gravity and atmospheric drag.
    const double xmdf = el.mo + ne.mdot * t;
    const double argpdf = el.argpo + ne.argpdot * t;
    const double nodedf = el.nodeo + ne.nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + ne.nodecf * t2;
    double tempa = 1.0 - ne.cc1 * t;
    double tempe = el.bstar * ne.cc4 * t;
    double templ = ne.t2cof * t2;

    if (!ep.isimp) {
        const double delomg = ne.omgcof * t;
        double sinmm, cosmm;
        sgp4math::SinCos(xmdf, sinmm, cosmm);
        const double delmtemp = 1.0 + ne.eta * cosmm;
        const double delm = ne.xmcof * (delmtemp * delmtemp * delmtemp - ne.delmo);
        const double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - ne.d2 * t2 - ne.d3 * t3 - ne.d4 * t4;
        // mm differs from xmdf by the drag's small change of perigee and anomaly.
        if (std::fabs(temp) < kSmallStep)
            RotateBySmallAngle(sinmm, cosmm, temp);
        else
            sgp4math::SinCos(mm, sinmm, cosmm);
        tempe = tempe + el.bstar * ne.cc5 * (sinmm - ne.sinmao);
        templ = templ + ne.t3cof * t3 + t4 * (ne.t4cof + t * ne.t5cof);
    }

    double nm = ep.noUnkozai;
    double em = el.ecco;
    double inclm = el.inclo;
    if (ep.deepSpace) {
        DeepSpaceSecular(*this, t, em, argpm, inclm, mm, nodem, nm, cursor);
        if (std::isnan(nm)) {
            result.error = kSgp4NotFinite;
            return result;
        }
    }
    if (nm <= 0.0) {
        result.error = kSgp4MeanMotion;
        return result;
    }

    // The drag-free axis is fixed unless resonance changed the mean motion.
    const double aBase = nm == ep.noUnkozai ? ne.aUnperturbed : std::pow(g.xke / nm, kTwoThirds);
    const double am = aBase * tempa * tempa;
    nm = g.xke / (am * std::sqrt(am));
    em = em - tempe;
    if (em >= 1.0 || em < -0.001 || !std::isfinite(em)) {
        result.error = kSgp4MeanEccentricity;
        return result;
    }
    if (em < 1.0e-6)
        em = 1.0e-6;
    mm = mm + ep.noUnkozai * templ;
    double xlm = mm + argpm + nodem;

    nodem = ReduceAngle(nodem);
    argpm = ReduceAngle(argpm);
    xlm = ReduceAngle(xlm);
    mm = ReduceAngle(xlm - argpm - nodem);

    // Lunar-solar periodics.
    double ep_ = em;
    double xincp = inclm;
    double argpp = argpm;
    double nodep = nodem;
    double mp = mm;
    double sinip = 0, cosip = 0;
    double xlcof = ne.xlcof;
    double aycof = ne.aycof;
    double con41 = ep.con41, x1mth2 = ep.x1mth2, x7thm1 = ep.x7thm1;
    if (ep.deepSpace) {
        DeepSpacePeriodics(*this, t, ep_, xincp, nodep, argpp, mp);
        if (xincp < 0.0) {
            xincp = -xincp;
            nodep = nodep + kPi;
            argpp = argpp - kPi;
        }
        if (ep_ < 0.0 || ep_ > 1.0) {
            result.error = kSgp4PerturbedEccentricity;
            return result;
        }
        sgp4math::SinCos(xincp, sinip, cosip);
        aycof = -0.5 * g.j3oj2 * sinip;
        xlcof = LongPeriodXlcof(g.j3oj2, sinip, cosip);
        const double cosisq = cosip * cosip;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    } else {
        sinip = ep.sinio;
        cosip = ep.cosio;
    }

    // Long-period periodics.
    double sinargpp, cosargpp;
    sgp4math::SinCos(argpp, sinargpp, cosargpp);
    const double axnl = ep_ * cosargpp;
    double temp = 1.0 / (am * (1.0 - ep_ * ep_));
    const double aynl = ep_ * sinargpp + temp * aycof;
    const double xl = mp + argpp + nodep + temp * xlcof * axnl;

    // Kepler's equation in the modified form, by Newton's method with the step
    // bounded to 0.95 rad. Once the steps are small the sine and cosine follow the
    // angle by rotation instead of being evaluated anew.
    // The search starts one fixed-point step from u, which for the usual small
    // eccentricities saves a Newton step.
    const double u = ReduceAngle(xl - nodep);
    double eo1 = u;
    double sineo1, coseo1;
    sgp4math::SinCos(eo1, sineo1, coseo1);
    const double firstStep = axnl * sineo1 - aynl * coseo1;
    if (std::fabs(firstStep) < kSmallStep) {
        eo1 = u + firstStep;
        RotateBySmallAngle(sineo1, coseo1, firstStep);
    }
    double tem5 = 0;
    for (int evaluation = 0; evaluation < 10; ++evaluation) {
        if (evaluation > 0) {
            if (std::fabs(tem5) < kSmallStep) {
                RotateBySmallAngle(sineo1, coseo1, tem5);
            } else {
                sgp4math::SinCos(eo1, sineo1, coseo1);
            }
        }
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95)
            tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
        if (std::fabs(tem5) < 1.0e-12)
            break;
        // After a step this small the error left is of the order of its square,
        // far below the 1e-12 the search asks for: take the step and stop, instead of
        // one more evaluation to see the next step fall below 1e-12.
        if (std::fabs(tem5) < 1.0e-8) {
            RotateBySmallAngle(sineo1, coseo1, tem5);
            break;
        }
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    if (pl < 0.0) {
        result.error = kSgp4SemiLatusRectum;
        return result;
    }
    const double rl = am * (1.0 - ecose);
    const double invRl = 1.0 / rl;
    const double rdotl = std::sqrt(am) * esine * invRl;
    const double rvdotl = std::sqrt(pl) * invRl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double amOverRl = am * invRl;
    const double sinu = amOverRl * (sineo1 - aynl - axnl * temp);
    const double cosu = amOverRl * (coseo1 - axnl + aynl * temp);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * g.j2 * temp;
    const double temp2 = temp1 * temp;

    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    const double dsu = -0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double dinc = 1.5 * temp2 * cosip * sinip * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u * g.tumin;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) * g.tumin;

    // Orientation vectors. The argument of latitude and the inclination get small
    // short-period corrections, applied by rotation to their known sines and cosines.
    double sinsu, cossu;
    // (sinu, cosu) lies on the unit circle but for rounding; one Newton step of the
    // inverse square root about 1 brings it back.
    const double normSquared = sinu * sinu + cosu * cosu;
    if (std::fabs(dsu) < kSmallStep && std::fabs(normSquared - 1.0) < 1.0e-6) {
        const double invNorm = 1.5 - 0.5 * normSquared;
        sinsu = sinu * invNorm;
        cossu = cosu * invNorm;
        RotateBySmallAngle(sinsu, cossu, dsu);
    } else {
        const double su = std::atan2(sinu, cosu) + dsu;
        sgp4math::SinCos(su, sinsu, cossu);
    }
    double sini = sinip, cosi = cosip;
    if (std::fabs(dinc) < kSmallStep) {
        RotateBySmallAngle(sini, cosi, dinc);
    } else {
        sgp4math::SinCos(xincp + dinc, sini, cosi);
    }
    double snod, cnod;
    sgp4math::SinCos(xnode, snod, cnod);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;

    const double radius = g.radiusEarthKm;
    const double vkmpersec = radius * g.xke / 60.0;
    result.position = {mrt * ux * radius, mrt * uy * radius, mrt * uz * radius};
    result.velocity = {(mvt * ux + rvdot * vx) * vkmpersec, (mvt * uy + rvdot * vy) * vkmpersec,
                       (mvt * uz + rvdot * vz) * vkmpersec};

    const Sgp4Vector& r = result.position;
    const Sgp4Vector& v = result.velocity;
    if (!std::isfinite(r.x + r.y + r.z + v.x + v.y + v.z)) {
        result.position = {};
        result.velocity = {};
        result.error = kSgp4NotFinite;
    } else if (mrt < 1.0) {
        result.error = kSgp4Decayed;
    }
    return result;
}

bool sgp4init(GravityModel gravity, char mode, const char* /*satelliteNumber*/, double epoch,
              double bstar, double ndot, double nddot, double ecco, double argpo, double inclo,
              double mo, double noKozai, double nodeo, sgp4rec& rec)
{
    Sgp4Elements el;
    el.epochDays = epoch;
    el.bstar = bstar;
    el.ndot = ndot;
    el.nddot = nddot;
    el.ecco = ecco;
    el.argpo = argpo;
    el.inclo = inclo;
    el.mo = mo;
    el.noKozai = noKozai;
    el.nodeo = nodeo;
    rec.cursor = ResonanceCursor{};
    const bool ok = InitSgp4State(gravity, mode == 'a' ? Sgp4Mode::Afspc : Sgp4Mode::Improved,
                                  el, rec.state);
    double r[3], v[3];
    sgp4(rec, 0.0, r, v);
    return ok;
}

bool sgp4(sgp4rec& rec, double tsince, double r[3], double v[3])
{
    const Sgp4Result result = rec.state.Propagate(tsince, &rec.cursor);
    rec.error = result.error;
    if (result.error != kSgp4Ok && result.error != kSgp4Decayed)
        return false;
    r[0] = result.position.x;
    r[1] = result.position.y;
    r[2] = result.position.z;
    v[0] = result.velocity.x;
    v[1] = result.velocity.y;
    v[2] = result.velocity.z;
    return result.error == kSgp4Ok;
}
