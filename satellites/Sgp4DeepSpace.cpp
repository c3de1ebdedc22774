/*
 * Adds the pull of the Sun and Moon and the 12- and 24-hour geopotential resonances to deep-space
 * orbits. InitDeepSpaceTerms runs once per element set: it builds the lunar-solar geometry, turns
 * it into periodic coefficients and secular rates, and then, for a resonant mean motion, derives
 * the integrator's coefficients, which need those rates. At each requested time DeepSpaceSecular
 * advances the mean elements and integrates the resonance, while DeepSpacePeriodics adds the
 * long-period offsets. Both read the state without changing it; the integrator's progress is kept
 * in the caller's cursor, or in a local one when none is passed.
 */
#include "satellites/Sgp4DeepSpace.h"

#include "astro/Constants.h"
#include "satellites/Sgp4Math.h"

#include <cmath>
#include <limits>

namespace {

using astro::kPi;
using astro::kTwoPi;

// Solar and lunar mean motions (radians per minute) and eccentricities.
constexpr double kZns = 1.19459e-5;
constexpr double kZes = 0.01675;
constexpr double kZnl = 1.5835218e-4;
constexpr double kZel = 0.05490;
// Earth's rotation rate, radians per minute.
constexpr double kRptim = 4.37526908801129966e-3;
// Below 3 deg or above 177 deg the node terms are dropped: 1/sin(i) blows up.
constexpr double kNodeTermInclination = 5.2359877e-2;

// The terms of the disturbing function for one body (the Sun or the Moon), in the
// model's notation: s1..s7 the scale factors, z1..z33 the direction-cosine products.
struct ThirdBodyTerms {
    // s1 to s4 carry the body's gravity constant divided by the satellite's mean motion; s5 to s7
    // are pure geometry.
    double s1, s2, s3, s4, s5, s6, s7;
    double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// Quantities common to the lunar-solar set-up (the model's dscom).
struct CommonTerms {
    // Sines and cosines of the epoch inclination, argument of perigee and node. They must be set
    // before ComputeThirdBodyTerms is called, which reads them from here.
    double sinim, cosim, sinomm, cosomm, snodm, cnodm;
    // rtemsq is sqrt(1 - e^2), not its square.
    double emsq, rtemsq;
    // The start of this count is Julian Day 2415020.0 and that of epochDays is 2433281.5, so the
    // offset added to epochDays is 18261.5.
    double day;  // days from 1900 January 0.5
    ThirdBodyTerms sun, moon;
};

// z-terms and s-terms of one perturbing body, whose orbit is given by the direction
// cosines of its perigee (cosg, sing), inclination (cosi, sini) and node (cosh, sinh)
// relative to the satellite's orbital frame, and cc its gravity constant.
ThirdBodyTerms ComputeThirdBodyTerms(const CommonTerms& c, double em, double xnoi, double cc,
                                     double zcosg, double zsing, double zcosi, double zsini,
                                     double zcosh, double zsinh)
{
    // The a terms are products of two directions in the body's orbit plane with the satellite's
    // axes. a1 and a3 lie along the satellite's node line; a2, a4, a5 and a6 come from turning the
    // remaining components through the satellite's inclination, so they need a7 to a10 first.
    const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
    const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
    const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
    const double a8 = zsing * zsini;
    const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
    const double a10 = zcosg * zsini;
    const double a2 = c.cosim * a7 + c.sinim * a8;
    const double a4 = c.cosim * a9 + c.sinim * a10;
    const double a5 = -c.sinim * a7 + c.cosim * a8;
    const double a6 = -c.sinim * a9 + c.cosim * a10;

    // A further turn through the argument of perigee refers the products to the satellite's
    // perigee direction.
    const double x1 = a1 * c.cosomm + a2 * c.sinomm;
    const double x2 = a3 * c.cosomm + a4 * c.sinomm;
    const double x3 = -a1 * c.sinomm + a2 * c.cosomm;
    const double x4 = -a3 * c.sinomm + a4 * c.cosomm;
    const double x5 = a5 * c.sinomm;
    const double x6 = a6 * c.sinomm;
    const double x7 = a5 * c.cosomm;
    const double x8 = a6 * c.cosomm;

    const double emsq = c.emsq;
    const double betasq = 1.0 - emsq;
    ThirdBodyTerms b{};
    // z31 to z33 come first because z1 to z3 are built on them, here and again in the second pass
    // below.
    b.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
    b.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
    b.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
    b.z1 = 3.0 * (a1 * a1 + a2 * a2) + b.z31 * emsq;
    b.z2 = 6.0 * (a1 * a3 + a2 * a4) + b.z32 * emsq;
    b.z3 = 3.0 * (a3 * a3 + a4 * a4) + b.z33 * emsq;
    b.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
    b.z12 = -6.0 * (a1 * a6 + a3 * a5) +
            emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
    b.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
    b.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
    b.z22 = 6.0 * (a4 * a5 + a2 * a6) +
            emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
    b.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
    // Each of these reads its own earlier value, so the order matters. The result for z1 is 6
    // (a1^2 + a2^2) + (1 + e^2) z31, and z2 and z3 follow the same pattern.
    b.z1 = b.z1 + b.z1 + betasq * b.z31;
    b.z2 = b.z2 + b.z2 + betasq * b.z32;
    b.z3 = b.z3 + b.z3 + betasq * b.z33;

    // s3 has to be first, then s4, then s1, as each is derived from the one before. The division
    // in s2 relies on an eccentricity below 1. For a circular orbit s1 is 0, and with it the
    // eccentricity rate and the eccentricity periodics.
    b.s3 = cc * xnoi;
    b.s2 = -0.5 * b.s3 / c.rtemsq;
    b.s4 = b.s3 * c.rtemsq;
    b.s1 = -15.0 * em * b.s4;
    b.s5 = x1 * x3 + x2 * x4;
    b.s6 = x2 * x3 + x1 * x4;
    b.s7 = x2 * x4 - x1 * x3;
    return b;
}

// The long-period coefficients of one body of eccentricity zeBody.
Sgp4State::PeriodicCoefficients PeriodicCoefficientsOf(const ThirdBodyTerms& b, double emsq, double zeBody)
{
    // Coefficients ending in 2 and 3 multiply the two functions of twice the body's true anomaly
    // in PeriodicsAt. Those ending in 4 multiply the sine of the anomaly itself and scale with the
    // body's own eccentricity. h2 and h3 are left without the division by sin(i), which
    // DeepSpacePeriodics does with the perturbed inclination.
    Sgp4State::PeriodicCoefficients p;
    p.e2 = 2.0 * b.s1 * b.s6;
    p.e3 = 2.0 * b.s1 * b.s7;
    p.i2 = 2.0 * b.s2 * b.z12;
    p.i3 = 2.0 * b.s2 * (b.z13 - b.z11);
    p.l2 = -2.0 * b.s3 * b.z2;
    p.l3 = -2.0 * b.s3 * (b.z3 - b.z1);
    p.l4 = -2.0 * b.s3 * (-21.0 - 9.0 * emsq) * zeBody;
    p.gh2 = 2.0 * b.s4 * b.z32;
    p.gh3 = 2.0 * b.s4 * (b.z33 - b.z31);
    p.gh4 = -18.0 * b.s4 * zeBody;
    p.h2 = -2.0 * b.s2 * b.z22;
    p.h3 = -2.0 * b.s2 * (b.z23 - b.z21);
    return p;
}

// One body's periodic perturbations at t minutes from the epoch: its mean anomaly at
// epoch zmo, mean motion zn (radians per minute) and eccentricity ze.
struct Periodics {
    // Offsets to eccentricity, inclination, mean longitude, perigee and node. h still holds the
    // node offset times sin(i), and gh still includes the part that moves with the node.
    double e, i, l, gh, h;
};
Periodics PeriodicsAt(const Sgp4State::PeriodicCoefficients& c, double zmo, double zn, double ze, double t)
{
    double sinzm, coszm, sinzf, coszf;
    const double zm = zmo + zn * t;
    sgp4math::SinCos(zm, sinzm, coszm);
    // First-order equation of the centre: true anomaly from mean anomaly. For the Moon at a mean
    // anomaly of 90 degrees it adds 2 x 0.0549 = 0.1098 radians.
    const double zf = zm + 2.0 * ze * sinzm;
    sgp4math::SinCos(zf, sinzf, coszf);
    // Equal to -cos(2 zf) / 4, and f3 to -sin(2 zf) / 4. Both stay within 0.25 of zero and average
    // to zero over a turn of zf, so steady drift is left to the secular rates.
    const double f2 = 0.5 * sinzf * sinzf - 0.25;
    const double f3 = -0.5 * sinzf * coszf;
    return {c.e2 * f2 + c.e3 * f3, c.i2 * f2 + c.i3 * f3, c.l2 * f2 + c.l3 * f3 + c.l4 * sinzf,
            c.gh2 * f2 + c.gh3 * f3 + c.gh4 * sinzf, c.h2 * f2 + c.h3 * f3};
}

// The lunar-solar geometry at the epoch and the periodic coefficients (dscom).
CommonTerms InitLunarSolar(const Sgp4State::EpochConstants& ep,
                           Sgp4State::LunarSolarTerms& ls)
{
    const Sgp4Elements& el = ep.elements;
    CommonTerms c{};
    const double em = el.ecco;
    c.snodm = std::sin(el.nodeo);
    c.cnodm = std::cos(el.nodeo);
    c.sinomm = std::sin(el.argpo);
    c.cosomm = std::cos(el.argpo);
    c.sinim = std::sin(el.inclo);
    c.cosim = std::cos(el.inclo);
    c.emsq = em * em;
    c.rtemsq = std::sqrt(1.0 - c.emsq);

    // The Moon's node and perigee from days since 1900 January 0.5.
    c.day = el.epochDays + 18261.5;
    // fmod keeps the sign of its dividend, so this angle is negative for epochs from 1950 on. It
    // is used only through sines and cosines, where whole turns and sign conventions drop out.
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * c.day, kTwoPi);
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    // The Moon's inclination to the equator, as a cosine between about 0.878 and 0.949, or roughly
    // 28.6 to 18.3 degrees. Its sine therefore stays above 0.31 and can be divided by.
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    // The positive root is the right one because zsinhl stays below 0.23 in size: the Moon's node
    // on the equator never strays far from the equinox.
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * c.day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // atan2 keeps the quadrant that a plain arctangent would lose. The next line turns the angle
    // into the Moon's argument of perigee measured from the equator.
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx);
    const double zsingl = std::sin(zx);

    // Needs a non-zero Brouwer mean motion; both bodies' scale factors are proportional to this
    // inverse.
    const double xnoi = 1.0 / ep.noUnkozai;
    // The Sun: fixed ecliptic orientation (obliquity and perigee of the Earth's orbit).
    constexpr double c1ss = 2.9864797e-6;
    constexpr double zcosgs = 0.1945905, zsings = -0.98088458;
    constexpr double zcosis = 0.91744867, zsinis = 0.39785416;
    // The Sun's node is the zero of right ascension, so the node relative to it is simply the
    // satellite's own.
    c.sun = ComputeThirdBodyTerms(c, em, xnoi, c1ss, zcosgs, zsings, zcosis, zsinis, c.cnodm,
                                  c.snodm);
    // The Moon: its orbit's orientation today.
    constexpr double c1l = 4.7968065e-7;
    // The last two arguments are the cosine and sine of the satellite's node minus the Moon's
    // node, written out with the angle-difference formulas.
    c.moon = ComputeThirdBodyTerms(c, em, xnoi, c1l, zcosgl, zsingl, zcosil, zsinil,
                                   zcoshl * c.cnodm + zsinhl * c.snodm,
                                   c.snodm * zcoshl - c.cnodm * zsinhl);

    // Subtracting gam, the longitude of the Moon's perigee, turns its mean longitude into a mean
    // anomaly. Both anomalies are values at the epoch; PeriodicsAt adds the motion since then.
    ls.zmol = std::fmod(4.7199672 + 0.22997150 * c.day - gam, kTwoPi);
    ls.zmos = std::fmod(6.2565837 + 0.017201977 * c.day, kTwoPi);

    ls.sun = PeriodicCoefficientsOf(c.sun, c.emsq, kZes);
    ls.moon = PeriodicCoefficientsOf(c.moon, c.emsq, kZel);
    return c;
}

// Secular rates of the elements due to the Sun and the Moon (first half of dsinit).
void InitLunarSolarRates(const CommonTerms& c, double inclination, Sgp4State::LunarSolarTerms& ls)
{
    // Each rate is the body's mean motion times a scale factor times a sum of geometry terms. The
    // Sun's part is worked out first, then the Moon's is added.
    const ThirdBodyTerms& s = c.sun;
    const ThirdBodyTerms& m = c.moon;
    const bool nearEquatorial = inclination < kNodeTermInclination ||
                                inclination > kPi - kNodeTermInclination;

    const double ses = s.s1 * kZns * s.s5;
    const double sis = s.s2 * kZns * (s.z11 + s.z13);
    const double sls = -kZns * s.s3 * (s.z1 + s.z3 - 14.0 - 6.0 * c.emsq);
    const double sghs = s.s4 * kZns * (s.z31 + s.z33 - 6.0);
    double shs = -kZns * s.s2 * (s.z21 + s.z23);
    if (nearEquatorial)
        shs = 0.0;
    // At exactly zero inclination the division would be 0 / 0 and put a NaN in the node and
    // perigee rates. The flag above has already set shs to 0 there, so skipping the division loses
    // nothing.
    if (c.sinim != 0.0)
        shs = shs / c.sinim;
    // Uses shs after its division by sin(i), when it is a true node rate. The perigee is measured
    // from the node, so cos(i) times the node's motion comes off its rate.
    const double sgs = sghs - c.cosim * shs;

    ls.dedt = ses + m.s1 * kZnl * m.s5;
    ls.didt = sis + m.s2 * kZnl * (m.z11 + m.z13);
    ls.dmdt = sls - kZnl * m.s3 * (m.z1 + m.z3 - 14.0 - 6.0 * c.emsq);
    const double sghl = m.s4 * kZnl * (m.z31 + m.z33 - 6.0);
    double shll = -kZnl * m.s2 * (m.z21 + m.z23);
    if (nearEquatorial)
        shll = 0.0;
    ls.domdt = sgs + sghl;
    ls.dnodt = shs;
    // The Moon's share gets the same treatment, but shll is still undivided here, so both lines
    // divide by sin(i) themselves.
    if (c.sinim != 0.0) {
        ls.domdt = ls.domdt - c.cosim / c.sinim * shll;
        ls.dnodt = ls.dnodt + shll / c.sinim;
    }
}

// Coefficients of the 12-hour resonance (eccentric orbits of about two revolutions a
// day), from the eccentricity polynomials of the model.
void InitHalfDayResonance(const Sgp4State::EpochConstants& ep,
                          const Sgp4State::NearEarthTerms& ne, const CommonTerms& c,
                          const Sgp4State::LunarSolarTerms& ls, double theta, double aonv,
                          Sgp4State::ResonanceTerms& rz)
{
    constexpr double root22 = 1.7891679e-6, root32 = 3.7393792e-7, root44 = 7.3636953e-9;
    constexpr double root52 = 1.1428639e-7, root54 = 2.1765803e-9;
    const Sgp4Elements& el = ep.elements;
    const double cosim = c.cosim, sinim = c.sinim;
    const double cosisq = cosim * cosim;
    const double em = el.ecco;
    const double emsq = ep.eccsq;
    // The cube of the eccentricity, for the last term of the polynomials.
    const double eoc = em * emsq;

    const double g201 = -0.306 - (em - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    // The caller comes here only with an eccentricity of at least 0.5. The fits change at
    // different points: 0.65 for this group, 0.715 inside it for g520, and 0.7 for the last three.
    // An eccentricity of 0.68 thus takes the upper g211, the quadratic g520 and the lower g533.
    if (em <= 0.65) {
        g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
        g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
        g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
        g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
        g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
        g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
        g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
        g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
        g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
        g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
        g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
        // At 0.65 the quadratic below meets the lower branch's cubic, both giving about 22.79, so
        // g520 does not jump there.
        if (em > 0.715)
            g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
        else
            g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
    }
    if (em < 0.7) {
        g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
        g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
        g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
        g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
        g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
        g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
    }

    // The f terms depend on inclination alone. For a polar orbit f220 is 0.75, f221 is 1.5 and
    // f441 is 35 x 0.75 = 26.25.
    const double sini2 = sinim * sinim;
    const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    const double f441 = 35.0 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 = 9.84375 * sinim *
                        (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                         0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    const double f542 = 29.53125 * sinim *
                        (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    const double f543 = 29.53125 * sinim *
                        (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));

    const double nm = ep.noUnkozai;
    const double xno2 = nm * nm;
    const double ainv2 = aonv * aonv;
    // temp1 starts as 3 n^2 / a^2 and gains one more factor of 1 / a at each later update, ending
    // at 3 n^2 / a^5. The statements depend on that running value and cannot be reordered. The
    // coefficients whose argument holds twice the longitude take an extra factor of 2.
    double temp1 = 3.0 * xno2 * ainv2;
    double temp = temp1 * root22;
    rz.d2201 = temp * f220 * g201;
    rz.d2211 = temp * f221 * g211;
    temp1 = temp1 * aonv;
    temp = temp1 * root32;
    rz.d3210 = temp * f321 * g310;
    rz.d3222 = temp * f322 * g322;
    temp1 = temp1 * aonv;
    temp = 2.0 * temp1 * root44;
    rz.d4410 = temp * f441 * g410;
    rz.d4422 = temp * f442 * g422;
    temp1 = temp1 * aonv;
    temp = temp1 * root52;
    rz.d5220 = temp * f522 * g520;
    rz.d5232 = temp * f523 * g532;
    temp = 2.0 * temp1 * root54;
    rz.d5421 = temp * f542 * g521;
    rz.d5433 = temp * f543 * g533;

    // The resonant longitude is M + 2 node - 2 theta. Perigee is left out because
    // EvaluateResonance adds it to the arguments separately; DeepSpaceSecular inverts this same
    // combination to recover the mean anomaly.
    rz.xlamo = std::fmod(el.mo + el.nodeo + el.nodeo - theta - theta, kTwoPi);
    // The drift of that longitude less the epoch mean motion, because EvaluateResonance adds the
    // current mean motion back. It already contains the lunar-solar rates, so InitLunarSolarRates
    // must have run.
    rz.xfact = ne.mdot + ls.dmdt + 2.0 * (ne.nodedot + ls.dnodt - kRptim) - ep.noUnkozai;
}

// Coefficients of the 24-hour (synchronous) resonance.
void InitSynchronousResonance(const Sgp4State::EpochConstants& ep,
                              const Sgp4State::NearEarthTerms& ne, const CommonTerms& c,
                              const Sgp4State::LunarSolarTerms& ls, double theta, double aonv,
                              Sgp4State::ResonanceTerms& rz)
{
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    const Sgp4Elements& el = ep.elements;
    const double cosim = c.cosim, sinim = c.sinim;
    const double emsq = c.emsq;
    const double nm = ep.noUnkozai;

    // For a circular equatorial orbit the three g terms are 1, and f220, f311 and f330 are 3, -1.5
    // and 15.
    const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
    const double g310 = 1.0 + 2.0 * emsq;
    const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
    const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    // This local is the common factor 3 n^2 / a^2, distinct from rz.del1, which is set from it
    // last. The first and third terms take one more factor of 1 / a than the second.
    const double del1 = 3.0 * nm * nm * aonv * aonv;
    rz.del2 = 2.0 * del1 * f220 * g200 * q22;
    rz.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
    rz.del1 = del1 * f311 * g310 * q31 * aonv;

    // Here the longitude is M + node + perigee - theta, with one turn of the Earth instead of two.
    // Perigee is part of it, so the rate below includes the perigee's lunar-solar drift as well.
    rz.xlamo = std::fmod(el.mo + el.nodeo + el.argpo - theta, kTwoPi);
    rz.xfact = ne.mdot + ne.xpidot - kRptim + ls.dmdt + ls.domdt + ls.dnodt - ep.noUnkozai;
}

// One derivative evaluation of the resonance integrator at mean longitude xli and
// mean motion xni: the rate of the mean motion (xndt), of the longitude (xldot) and
// the second derivative of the mean motion (xnddt).
struct ResonanceRates {
    // Units are radians and minutes, so the integrator can multiply by its step directly.
    double xndt, xldot, xnddt;
};

// Serves both the fixed steps and the final partial step of DeepSpaceSecular. atime matters only
// in the 12-hour case, where the perigee has moved since the epoch.
ResonanceRates EvaluateResonance(const Sgp4State& s, double atime, double xli, double xni)
{
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998;
    constexpr double g52 = 1.0508330, g54 = 4.4108898;
    const Sgp4State::ResonanceTerms& rz = s.deepSpace.resonance;
    ResonanceRates r{};
    r.xldot = xni + rz.xfact;
    using sgp4math::SinCos;
    // Only the values 1 and 2 arrive here, as DeepSpaceSecular returns early for 0.
    if (rz.irez != 2) {
        double s1, c1, s2, c2, s3, c3;
        SinCos(xli - fasx2, s1, c1);
        SinCos(2.0 * (xli - fasx4), s2, c2);
        SinCos(3.0 * (xli - fasx6), s3, c3);
        r.xndt = rz.del1 * s1 + rz.del2 * s2 + rz.del3 * s3;
        // The factors 2 and 3 come from differentiating the sines of 2 and 3 times the longitude.
        r.xnddt = rz.del1 * c1 + 2.0 * rz.del2 * c2 + 3.0 * rz.del3 * c3;
    } else {
        const double xomi = s.epoch.elements.argpo + s.nearEarth.argpdot * atime;
        const double x2omi = xomi + xomi;
        const double x2li = xli + xli;
        // The ten terms of the 12-hour resonance: coefficient and argument.
        const double coefficient[10] = {rz.d2201, rz.d2211, rz.d3210, rz.d3222, rz.d4410,
                                        rz.d4422, rz.d5220, rz.d5232, rz.d5421, rz.d5433};
        // The three arrays run in parallel and must keep the same order. Index 4, for example,
        // pairs d4410 with 2 perigee + 2 longitude - g44 and a rate factor of 2.
        const double argument[10] = {x2omi + xli - g22, xli - g22,         xomi + xli - g32,
                                     -xomi + xli - g32, x2omi + x2li - g44, x2li - g44,
                                     xomi + xli - g52,  -xomi + xli - g52, xomi + x2li - g54,
                                     -xomi + x2li - g54};
        // The terms in 2 L (d44.., d54..) count twice in the second derivative.
        const double rateFactor[10] = {1, 1, 1, 1, 2, 2, 1, 1, 2, 2};
        double xndt = 0, xnddt = 0;
        for (int j = 0; j < 10; ++j) {
            double sj, cj;
            SinCos(argument[j], sj, cj);
            xndt += coefficient[j] * sj;
            xnddt += rateFactor[j] * coefficient[j] * cj;
        }
        r.xndt = xndt;
        r.xnddt = xnddt;
    }
    // Chain rule: the cosine sums are derivatives by longitude, and multiplying by the longitude's
    // rate makes them derivatives by time. The perigee's slow motion is not counted in it.
    r.xnddt = r.xnddt * r.xldot;
    return r;
}

}  // namespace

// Needs the near-Earth secular rates already filled in, since both resonance set-ups read them.
// The lunar-solar rates must likewise precede the resonance part.
void InitDeepSpaceTerms(const Sgp4State::EpochConstants& ep, const Sgp4State::NearEarthTerms& ne,
                        Sgp4State::DeepSpaceTerms& ds)
{
    Sgp4State::LunarSolarTerms& ls = ds.lunarSolar;
    Sgp4State::ResonanceTerms& rz = ds.resonance;
    const CommonTerms c = InitLunarSolar(ep, ls);
    InitLunarSolarRates(c, ep.elements.inclo, ls);

    // Resonance: a mean motion of about one revolution a day (between 0.8 and 1.2),
    // or about two for an eccentric orbit.
    const double nm = ep.noUnkozai;
    const double em = ep.elements.ecco;
    rz.irez = 0;
    // One revolution a day is 2 pi / 1440 = 0.0043633 radians per minute; 0.8 and 1.2 times that
    // give the limits 0.0034907 and 0.0052360.
    if (nm < 0.0052359877 && nm > 0.0034906585)
        rz.irez = 1;
    // About 1.89 to 2.12 revolutions a day. The range does not overlap the one above, so this test
    // cannot replace a 1 already set.
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5)
        rz.irez = 2;
    // The remaining resonance fields are not written in this case, and DeepSpaceSecular returns
    // before reading them.
    if (rz.irez == 0)
        return;

    const double theta = std::fmod(ep.gsto, kTwoPi);
    // The inverse of the semi-major axis in Earth radii. With xke near 0.0744 a synchronous orbit
    // gives about 0.151, that is 1 / 6.61.
    const double aonv = std::pow(nm / ep.gravity.xke, 2.0 / 3.0);
    if (rz.irez == 2)
        InitHalfDayResonance(ep, ne, c, ls, theta, aonv, rz);
    else
        InitSynchronousResonance(ep, ne, c, ls, theta, aonv, rz);
}

// The element arguments come in as mean values and are updated in place. Without resonance nm and
// the cursor are left alone; with it, mm and nm are replaced by the integrated result.
void DeepSpaceSecular(const Sgp4State& s, double t, double& em, double& argpm, double& inclm,
                      double& mm, double& nodem, double& nm, ResonanceCursor* cursor)
{
    const Sgp4State::LunarSolarTerms& ls = s.deepSpace.lunarSolar;
    const Sgp4State::ResonanceTerms& rz = s.deepSpace.resonance;
    em = em + ls.dedt * t;
    inclm = inclm + ls.didt * t;
    argpm = argpm + ls.domdt * t;
    nodem = nodem + ls.dnodt * t;
    mm = mm + ls.dmdt * t;
    if (rz.irez == 0)
        return;

    // Integrate the mean longitude and mean motion in 720-minute steps from the epoch
    // (or from the cursor, when it lies between the epoch and t), then a Taylor step
    // for the rest.
    constexpr double kStep = 720.0;
    constexpr double kHalfStepSquared = 259200.0;  // 720^2 / 2
    const double no = s.epoch.noUnkozai;
    ResonanceCursor local;
    ResonanceCursor& cur = cursor ? *cursor : local;
    // A cursor is reused only when it lies on the same side of the epoch as t and no farther out.
    // With the cursor at 2160, a t of 3000 goes on from there, while 2000 or -100 starts again
    // from the epoch.
    if (cur.atime == 0.0 || t * cur.atime <= 0.0 || std::fabs(t) < std::fabs(cur.atime)) {
        cur.atime = 0.0;
        cur.xni = no;
        cur.xli = rz.xlamo;
    }
    // The integration reaches about 137 years either side of the epoch. Beyond that the
    // elements say nothing, and stepping there would hold the caller for seconds on end:
    // the mean motion comes back as NaN, which the propagation reports as an error.
    constexpr double kMaxSteps = 100000.0;
    // Written as a negated comparison so that a NaN time takes this exit too.
    if (!(std::fabs(t) < kMaxSteps * kStep)) {
        nm = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // The sign follows t, so times before the epoch are reached by stepping backwards. At t = 0
    // the value is -720 but the loop does not run.
    const double delt = t > 0.0 ? kStep : -kStep;
    // Evaluated before the loop because the final partial step needs rates even when no full step
    // is taken.
    ResonanceRates rates = EvaluateResonance(s, cur.atime, cur.xli, cur.xni);
    // For t = 2000 this stops at 1440 and leaves 560 minutes; for t = -1500 it stops at -1440 and
    // leaves -60. A t of exactly 720 takes a full step and leaves 0.
    while (std::fabs(t - cur.atime) >= kStep) {
        // Both updates use the rates from the start of the step, and the time moves on before the
        // rates are renewed. The squared term is positive in either direction.
        cur.xli = cur.xli + rates.xldot * delt + rates.xndt * kHalfStepSquared;
        cur.xni = cur.xni + rates.xndt * delt + rates.xnddt * kHalfStepSquared;
        cur.atime = cur.atime + delt;
        rates = EvaluateResonance(s, cur.atime, cur.xli, cur.xni);
    }
    // The remainder goes into locals and not into the cursor. The cursor thus holds whole steps
    // only, which is what makes a resumed run repeat a fresh one exactly.
    const double ft = t - cur.atime;
    nm = cur.xni + rates.xndt * ft + rates.xnddt * ft * ft * 0.5;
    const double xl = cur.xli + rates.xldot * ft + rates.xndt * ft * ft * 0.5;
    const double theta = std::fmod(s.epoch.gsto + t * kRptim, kTwoPi);
    // Solves the longitude chosen at initialisation for the mean anomaly, using the node and
    // perigee already advanced above. This overwrites the earlier dmdt update of mm; that drift is
    // already inside xfact.
    if (rz.irez != 1)
        mm = xl - 2.0 * nodem + 2.0 * theta;
    else
        mm = xl - nodem - argpm + theta;
    // Algebraically these two lines leave nm as it was. They can still alter its rounding, so
    // removing them may change the last bits of the result.
    const double dndt = nm - no;
    nm = no + dndt;
}

void DeepSpacePeriodics(const Sgp4State& s, double t, double& ep, double& inclp, double& nodep,
                        double& argpp, double& mp)
{
    const Sgp4State::LunarSolarTerms& ls = s.deepSpace.lunarSolar;

    const Periodics sun = PeriodicsAt(ls.sun, ls.zmos, kZns, kZes, t);
    const Periodics moon = PeriodicsAt(ls.moon, ls.zmol, kZnl, kZel, t);
    const double pe = sun.e + moon.e;
    const double pinc = sun.i + moon.i;
    const double pl = sun.l + moon.l;
    double pgh = sun.gh + moon.gh;
    double ph = sun.h + moon.h;

    // The inclination is updated before its sine and cosine are taken, so the branch below and its
    // division both work with the perturbed value.
    inclp = inclp + pinc;
    ep = ep + pe;
    double sinip, cosip;
    sgp4math::SinCos(inclp, sinip, cosip);

    // The limit is 0.2 radians, about 11.5 degrees. Above it ph is divided by sin(i) first, since
    // the perigee correction on the next line needs the finished node offset.
    if (inclp >= 0.2) {
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        argpp = argpp + pgh;
        nodep = nodep + ph;
        mp = mp + pl;
        return;
    }

    // Low inclination: apply the periodics to the node through the components of the
    // inclination vector (Lyddane), which stay regular as the inclination goes to 0.
    const bool afspc = s.epoch.mode == Sgp4Mode::Afspc;
    double sinop, cosop;
    sgp4math::SinCos(nodep, sinop, cosop);
    // These are sin(i) sin(node) and sin(i) cos(node). ph is used undivided in their increments
    // because it already stands for sin(i) times the node offset, so no small divisor appears.
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp = alfdp + dalf;
    betdp = betdp + dbet;
    nodep = std::fmod(nodep, kTwoPi);
    if (nodep < 0.0 && afspc)
        nodep = nodep + kTwoPi;
    // The sum M + perigee + cos(i) node is carried through the change with its own first-order
    // correction; the perigee is recovered from it at the end.
    double xls = mp + argpp + cosip * nodep;
    const double dls = pl + pgh - pinc * nodep * sinip;
    xls = xls + dls;
    // Remembers the node before atan2 replaces it, to choose the matching turn afterwards.
    const double xnoh = nodep;
    nodep = std::atan2(alfdp, betdp);
    if (nodep < 0.0 && afspc)
        nodep = nodep + kTwoPi;
    // Brings the new node within half a turn of the old one. If the old value is 6.20 and atan2
    // gives -0.05, adding 2 pi yields 6.233. A stray whole turn would be multiplied by cos(i)
    // below and shift the perigee by something other than a whole turn.
    if (std::fabs(xnoh - nodep) > kPi) {
        if (nodep < xnoh)
            nodep = nodep + kTwoPi;
        else
            nodep = nodep - kTwoPi;
    }
    // The perigee takes what remains of the sum, so mp and nodep must both be final before the
    // next line.
    mp = mp + pl;
    argpp = xls - mp - cosip * nodep;
}
