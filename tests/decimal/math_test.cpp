// The math library and the numeric built-ins: the values that must come out to the last digit,
// the domain errors, identities that break when a step or a constant is wrong, and the random
// sequence from start-up.
#include "decimal/math.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace decimal {
namespace {

using testing::num;
using testing::pack;
using testing::sameNumber;
using testing::show;
using testing::wellFormedDecimal;

// ---- Constants -----------------------------------------------------------------------------------

struct ConstantCase {
    // Used solely in the failure message. The check itself compares the stored bytes in value with
    // the number that text spells out.
    const char* name;
    Decimal value;
    // Kept as text so that the expected digits go through num, the same conversion the other
    // tables use, and not through a binary double, which could not hold fourteen decimal digits
    // exactly in most rows.
    const char* text;
};

// Pins the constants digit by digit, because a wrong last digit would otherwise show only as a
// small drift in some function's result.
TEST(MathConstants, HoldTheirStoredDigits) {
    // The High and Low rows must be changed together, since each pair adds up to one constant held
    // beyond fourteen digits: 3.14159265 + 0.35897932384626E-8 = 3.14159265358979323846, which Pi
    // holds rounded as 3.1415926535898. HalfLn10 is split the same way: 1.1512925464 +
    // 0.97022842008996E-10 = 1.15129254649702.
    const ConstantCase cases[] = {
        {"TwoLog10E", kTwoLog10E, "0.86858896380650"},   {"Log10E", kLog10E, "0.43429448190325"},
        {"ExpUpper", kExpUpper, "145.06286"},            {"ExpLower", kExpLower, "-147.36549"},
        {"TanPi12", kTanPi12, "0.26794919243112"},       {"Sqrt3", kSqrt3, "1.7320508075689"},
        {"SqrtTenth", kSqrtTenth, "0.31622776601684"},   {"PiSixth", kPiSixth, "0.52359877559830"},
        {"PiHalf", kPiHalf, "1.5707963267949"},          {"PiThird", kPiThird, "1.0471975511966"},
        {"HalfLn10Low", kHalfLn10Low, "0.97022842008996E-10"},
        {"HalfLn10High", kHalfLn10High, "1.1512925464"}, {"HalfLn10", kHalfLn10, "1.1512925464970"},
        {"PiLow", kPiLow, "0.35897932384626E-8"},        {"PiHigh", kPiHigh, "3.14159265"},
        {"Pi", kPi, "3.1415926535898"},                  {"SqrtTen", kSqrtTen, "3.1622776601684"},
        {"TwoTo24", kTwoTo24, "16777216"},               {"VersionNumber", kVersionNumber, "3.201"},
    };
    // EXPECT and not ASSERT, so one wrong constant does not hide the ones after it.
    for (const auto& c : cases) EXPECT_TRUE(sameNumber(c.value, num(c.text))) << c.name << " " << show(c.value);
}

// Compares a coefficient table with its expected texts entry by entry. N is deduced from the
// table, while the texts come in a vector of free length, so a coefficient missing from either
// side is caught at run time and not by the compiler.
template <std::size_t N>
void expectTable(const char* name, const std::array<Decimal, N>& table, std::vector<const char*> texts) {
    // Must stand before the loop: texts[i] is not range-checked, so a list shorter than the table
    // would be read past its end. ASSERT returns from this helper alone, and the caller goes on to
    // its next table.
    ASSERT_EQ(texts.size(), N) << name;
    for (std::size_t i = 0; i < N; ++i) {
        // The index in the message counts from the highest power, the order in which the tables
        // are stored.
        EXPECT_TRUE(sameNumber(table[i], num(texts[i]))) << name << "[" << i << "] " << show(table[i]);
    }
}

// The tables run from the highest power down to the constant term, the order evaluatePolynomial
// takes. SinP shows it: its last entries are close to 1/120 and -1/6, the first terms of the sine
// series. Reversing a list here would mean the evaluation had to change too.
TEST(MathConstants, PolynomialTablesHoldTheirCoefficients) {
    // The two coefficients add up to exactly 1, so this line gives 1 at z = 1; HornerOverATable
    // relies on that.
    expectTable("SqrtEven", kSqrtEvenTable, {"0.75974693", "0.24025307"});
    // The same digits as the even table with the places exchanged: 2.4025307 is 10 x 0.24025307
    // and 0.075974693 is 0.75974693 / 10. An edit to one table therefore has to be carried to the
    // other.
    expectTable("SqrtOdd", kSqrtOddTable, {"2.4025307", "0.075974693"});
    expectTable("ExpP", kExpP, {"0.033287364651641", "14.008299756282", "504.46488950587"});
    // The last entry is twice the last entry of ExpP to the digits held: 2 x 504.46488950587 =
    // 1008.92977901174.
    expectTable("ExpQ", kExpQ, {"1", "112.09408109662", "1008.9297790117"});
    expectTable("LogP", kLogP, {"-0.71433382153226", "6.2503651127908", "-13.682370241503", "8.5167319872389"});
    expectTable("LogQ", kLogQ,
                {"1", "-13.210478350156", "47.925256043873", "-64.906682740943", "29.415750172323"});
    expectTable("SinP", kSinP,
                {"-0.73706627750711E-12", "0.16047844632382E-9", "-0.25051870883471E-7", "0.27557316421293E-5",
                 "-0.19841269823223E-3", "0.0083333333332759", "-0.16666666666666"});
    expectTable("AtnP", kAtnP, {"-0.79439129540834", "-4.2744498536793", "-4.2743267202624"});
    expectTable("AtnQ", kAtnQ, {"1", "9.1978936483504", "20.517137656422", "12.822980160792"});
}

// ---- One-argument functions: listed values and errors --------------------------------------------

enum class Fn { Sqr, Log, Ln, Exp, Sin, Cos, Tan, Atn, Asn, Acs, Int, Ceil, Fix, Frac, Abs, Round, Sgn };

// Gives the one-argument functions one signature, so a single table can drive them all. The
// functions from Int to Sgn return a bare Decimal with no status; they are wrapped as Ok, and a
// row for one of them can therefore only expect Ok.
DecResult apply(Fn fn, Decimal x) {
    switch (fn) {
    case Fn::Sqr: return sqrDecimal(x);
    case Fn::Log: return logDecimal(x);
    case Fn::Ln: return lnDecimal(x);
    case Fn::Exp: return expDecimal(x);
    case Fn::Sin: return sinDecimal(x);
    case Fn::Cos: return cosDecimal(x);
    case Fn::Tan: return tanDecimal(x);
    case Fn::Atn: return atnDecimal(x);
    case Fn::Asn: return asnDecimal(x);
    case Fn::Acs: return acsDecimal(x);
    case Fn::Int: return {intDecimal(x), DecStatus::Ok};
    case Fn::Ceil: return {ceilDecimal(x), DecStatus::Ok};
    case Fn::Fix: return {fixDecimal(x), DecStatus::Ok};
    case Fn::Frac: return {fracDecimal(x), DecStatus::Ok};
    case Fn::Abs: return {absDecimal(x), DecStatus::Ok};
    case Fn::Round: return {roundDecimal(x), DecStatus::Ok};
    case Fn::Sgn: return {sgnDecimal(x), DecStatus::Ok};
    }
    // Reached only when fn holds no listed enumerator. The switch has no default, so a compiler
    // that checks enum switches can point out a forgotten case, and no table row expects Format,
    // so a call that lands here fails its row.
    return {kZero, DecStatus::Format};
}

// One row of the one-argument table. The argument and the result are texts that num converts when
// the row is run, so the table itself needs no decimal arithmetic to be built.
struct UnaryCase {
    // Printed on failure to find the row; nothing depends on its form, but it should stay unique
    // to be of use.
    const char* id;
    Fn fn;
    const char* argument;
    const char* expected;  // ignored unless status is Ok
    // Compared for each row, failing or not, whereas the value is compared only for rows that
    // succeed.
    DecStatus status;
};

constexpr DecStatus kOk = DecStatus::Ok;
constexpr DecStatus kBounds = DecStatus::OutOfBounds;

const UnaryCase kUnaryCases[] = {
    // Listed values.
    {"sqr001", Fn::Sqr, "2", "1.4142135623731", kOk},
    {"sqr002", Fn::Sqr, "0.5", "0.70710678118655", kOk},
    {"sqr003", Fn::Sqr, "1E-63", "3.1622776601684E-32", kOk},
    {"sqr004", Fn::Sqr, "0.01", "0.1", kOk},
    {"sqr005", Fn::Sqr, "0", "0", kOk},
    {"sqr006", Fn::Sqr, "-1", "", kBounds},
    {"sqr007", Fn::Sqr, "-1E-63", "", kBounds},
    {"log001", Fn::Log, "2", "0.30102999566398", kOk},
    {"log002", Fn::Log, "1", "0", kOk},
    {"log003", Fn::Log, "0.01", "-2", kOk},
    {"log004", Fn::Log, "1E-63", "-63", kOk},
    {"log005", Fn::Log, "0.3E-63", "", kBounds},
    {"log006", Fn::Log, "0", "", kBounds},
    {"log007", Fn::Log, "-2", "", kBounds},
    {"log008", Fn::Log, "1E62", "62", kOk},
    {"log009", Fn::Log, "0.31622776601684E-63", "-63.5", kOk},  // the smallest m that needs no shift
    {"ln001", Fn::Ln, "2", "0.69314718055995", kOk},
    {"ln002", Fn::Ln, "10", "2.3025850929941", kOk},
    {"ln003", Fn::Ln, "1", "0", kOk},
    {"ln004", Fn::Ln, "0", "", kBounds},
    {"exp001", Fn::Exp, "1", "2.718281828459", kOk},
    {"exp002", Fn::Exp, "145", "9.3907412866476E62", kOk},
    {"exp003", Fn::Exp, "145.06287", "", kBounds},
    {"exp004", Fn::Exp, "-147.36549", "0", kOk},
    {"exp005", Fn::Exp, "1E-40", "1", kOk},
    {"exp006", Fn::Exp, "0", "1", kOk},
    {"exp007", Fn::Exp, "-1E60", "0", kOk},
    {"exp008", Fn::Exp, "1E60", "", kBounds},
    {"sin001", Fn::Sin, "1", "0.8414709848079", kOk},
    {"sin002", Fn::Sin, "3.1415926535898", "-1E-14", kOk},
    {"sin003", Fn::Sin, "205886", "", kBounds},
    {"sin004", Fn::Sin, "0", "0", kOk},
    {"sin005", Fn::Sin, "-1", "-0.8414709848079", kOk},
    {"sin006", Fn::Sin, "1E-9", "1E-9", kOk},  // below 10^-8: sin r = r
    {"sin007", Fn::Sin, "9E62", "", kBounds},
    {"cos001", Fn::Cos, "0", "1", kOk},
    {"cos002", Fn::Cos, "1.5707963267949", "-1E-14", kOk},
    {"cos003", Fn::Cos, "205886", "", kBounds},
    {"tan001", Fn::Tan, "1", "1.5574077246549", kOk},
    {"tan002", Fn::Tan, "0", "0", kOk},
    {"tan003", Fn::Tan, "205886", "", kBounds},
    {"atn001", Fn::Atn, "1", "0.78539816339744", kOk},
    {"atn002", Fn::Atn, "1E60", "1.5707963267949", kOk},
    {"atn003", Fn::Atn, "-0.5", "-0.46364760900081", kOk},
    {"atn004", Fn::Atn, "0", "0", kOk},
    {"atn005", Fn::Atn, "1E-9", "1E-9", kOk},
    {"asn001", Fn::Asn, "1", "1.5707963267949", kOk},
    {"asn002", Fn::Asn, "-1", "-1.5707963267949", kOk},
    {"asn003", Fn::Asn, "2", "", kBounds},
    {"asn004", Fn::Asn, "0", "0", kOk},
    {"asn005", Fn::Asn, "-1.0000000000001", "", kBounds},
    {"acs001", Fn::Acs, "-1", "3.1415926535898", kOk},
    {"acs002", Fn::Acs, "1", "0", kOk},
    {"acs003", Fn::Acs, "0", "1.5707963267949", kOk},
    {"acs004", Fn::Acs, "2", "", kBounds},
    // Integer parts.
    {"int001", Fn::Int, "2.5", "2", kOk},
    {"int002", Fn::Int, "-2.5", "-3", kOk},
    {"int003", Fn::Int, "-0.3", "-1", kOk},
    {"int004", Fn::Int, "-0.00001", "-1", kOk},
    {"int005", Fn::Int, "0", "0", kOk},
    {"int006", Fn::Int, "0.99999999999999", "0", kOk},
    {"int007", Fn::Int, "-3", "-3", kOk},
    {"int008", Fn::Int, "-9999999999999.5", "-1E13", kOk},
    {"int009", Fn::Int, "12345678901234.5E1", "123456789012345", kOk},
    {"int010", Fn::Int, "-1.2345678901234E40", "-1.2345678901234E40", kOk},
    {"ceil001", Fn::Ceil, "2.4", "3", kOk},
    {"ceil002", Fn::Ceil, "-2.4", "-2", kOk},
    {"ceil003", Fn::Ceil, "-0.3", "0", kOk},
    {"ceil004", Fn::Ceil, "0.3", "1", kOk},
    {"fix001", Fn::Fix, "-2.5", "-2", kOk},
    {"fix002", Fn::Fix, "-0.3", "0", kOk},
    {"fix003", Fn::Fix, "2.5", "2", kOk},
    {"frac001", Fn::Frac, "-2.4", "0.6", kOk},
    {"frac002", Fn::Frac, "2.5", "0.5", kOk},
    {"frac003", Fn::Frac, "-3", "0", kOk},
    {"frac004", Fn::Frac, "-1E-20", "1", kOk},  // 1 - 1E-20 rounds to 1
    {"abs001", Fn::Abs, "-2.5", "2.5", kOk},
    {"abs002", Fn::Abs, "0", "0", kOk},
    {"round001", Fn::Round, "2.5", "3", kOk},
    {"round002", Fn::Round, "-2.5", "-2", kOk},
    {"round003", Fn::Round, "-2.6", "-3", kOk},
    {"round004", Fn::Round, "0.99999999999999E63", "0.99999999999999E63", kOk},
    {"sgn001", Fn::Sgn, "-7", "-1", kOk},
    {"sgn002", Fn::Sgn, "0", "0", kOk},
    {"sgn003", Fn::Sgn, "1E-63", "1", kOk},
};

// Runs each row through num, apply and the comparison, and carries on after a failure so that one
// run shows all the rows that differ.
TEST(MathFunctions, ListedValuesAndErrors) {
    for (const auto& c : kUnaryCases) {
        const DecResult r = apply(c.fn, num(c.argument));
        EXPECT_EQ(r.status, c.status) << c.id;
        // Both statuses must be Ok: the expected text of a failing row is no number to convert,
        // and a result whose status is already reported as wrong would only add a second message.
        if (c.status == DecStatus::Ok && r.status == DecStatus::Ok) {
            // The number and the form of its bytes are checked apart, since a result is also fed
            // to further arithmetic and has to be a proper operand there.
            EXPECT_TRUE(sameNumber(r.value, num(c.expected))) << c.id << ": got " << show(r.value);
            EXPECT_TRUE(wellFormedDecimal(r.value)) << c.id;
        }
    }
}

// ---- Values from an independent model ------------------------------------------------------------
// Random arguments, with results from a separate model of the same steps written over plain
// integers: they pin every function across its range, and catch any change in the core's
// rounding that shows through the math.

struct ModelCase {
    // Looked up by applyNamed. A name is used here instead of the Fn enumerator because the power,
    // which has no place in Fn, shares the table.
    const char* fn;
    const char* argument;
    // Converted for "pow" rows alone; the other rows never look at it.
    const char* second;  // the exponent of a power
    const char* expected;
    // Ok in all the present rows; the errors are covered by the listed tables.
    DecStatus status;
};

// Arguments are written as 0.d1d2... x 10^E, the stored form with all fourteen digits, so
// converting them loses nothing. The pow rows cover both ways of computing a power: whole
// exponents such as -0.2E1 = -2 by repeated multiplication, the others through LN and EXP. The
// last two results lie near 10^-147 and 10^-85, far below the smallest number, and must come out
// as 0 with Ok and not as an error.
const ModelCase kModelCases[] = {
    // Arguments where another grouping of the same formula, or one Newton round fewer, would give
    // a different last digit: (r x z) x SinP(z), (z x P(z)) / Q(z) in LOG and ATN, five rounds.
    {"sin", "-0.13747487245732E1", "", "-0.98084414099884E0", kOk},
    {"log", "0.36467316590359E0", "", "-0.43809619261920E0", kOk},
    {"atn", "0.37156439244592E0", "", "0.35575523392044E0", kOk},
    {"sqr", "0.32882965774611E6", "", "0.57343670770723E3", kOk},
    {"sqr", "0.35574254304646E50", "", "0.59644156716854E25", kOk},
    {"sqr", "0.67714583029022E5", "", "0.26022025868295E3", kOk},
    {"sqr", "0.99529646267862E-10", "", "0.99764545940861E-5", kOk},
    {"sqr", "0.53560495165002E-54", "", "0.73185036151526E-27", kOk},
    {"sqr", "0.84814672579355E-56", "", "0.92094881822692E-28", kOk},
    {"sqr", "0.59180685623324E29", "", "0.24327080717448E15", kOk},
    {"sqr", "0.29558179422297E-19", "", "0.17192492379611E-9", kOk},
    {"sqr", "0.38311538185450E9", "", "0.19573333437473E5", kOk},
    {"log", "0.67277116067161E-35", "", "-0.35172132633485E2", kOk},
    {"log", "0.12734871613091E1", "", "0.10499457097163E0", kOk},
    {"log", "0.90246998645863E-49", "", "-0.49044567232560E2", kOk},
    {"log", "0.95386753293556E-4", "", "-0.40205119331676E1", kOk},
    {"log", "0.29152829887616E44", "", "0.43464680718441E2", kOk},
    {"log", "0.29901281143575E-21", "", "-0.21524310203593E2", kOk},
    {"log", "0.28579432315175E24", "", "0.23456053597974E2", kOk},
    {"log", "0.23787126125146E52", "", "0.51376341975312E2", kOk},
    {"ln", "0.71659197576348E-15", "", "-0.34872025066735E2", kOk},
    {"ln", "0.43673764404535E10", "", "0.22197428308892E2", kOk},
    {"ln", "0.68394255160659E-1", "", "-0.26824664467603E1", kOk},
    {"ln", "0.29105210359584E13", "", "0.28699353231243E2", kOk},
    {"ln", "0.79694866435461E4", "", "0.89833753586115E1", kOk},
    {"ln", "0.82516984247052E-18", "", "-0.41638697718067E2", kOk},
    {"ln", "0.63053773187547E20", "", "0.45590519578883E2", kOk},
    {"ln", "0.26681968090147E-7", "", "-0.17439277852122E2", kOk},
    {"exp", "-0.99369278652364E1", "", "0.48355631692518E-4", kOk},
    {"exp", "0.43248088127194E-2", "", "0.10043341742948E1", kOk},
    {"exp", "0.22211287960130E1", "", "0.92177299323622E1", kOk},
    {"exp", "0.95053214271227E1", "", "0.13431009135953E5", kOk},
    {"exp", "-0.86601514092719E-1", "", "0.91704245132700E0", kOk},
    {"exp", "0.35640000000000E2", "", "0.30078441866329E16", kOk},
    {"exp", "-0.91506497064049E-2", "", "0.99089109007622E0", kOk},
    {"exp", "-0.54145705293136E0", "", "0.58189977561252E0", kOk},
    {"sin", "-0.66320839366675E-2", "", "-0.66320353185838E-2", kOk},
    {"sin", "-0.32570952821765E-6", "", "-0.32570952821764E-6", kOk},
    {"sin", "-0.74082443985385E2", "", "0.96765910171637E0", kOk},
    {"sin", "-0.69002142804694E1", "", "-0.57861454506436E0", kOk},
    {"sin", "0.88045846250118E-2", "", "0.88044708691769E-2", kOk},
    {"sin", "0.11500369696905E6", "", "0.55245023093149E0", kOk},
    {"sin", "0.32186654614813E5", "", "-0.86132848611831E0", kOk},
    {"sin", "-0.19502318767871E-8", "", "-0.19502318767871E-8", kOk},
    {"cos", "0.57587642003239E-1", "", "0.99834228994727E0", kOk},
    {"cos", "0.61072149300328E-1", "", "0.99813567586219E0", kOk},
    {"cos", "-0.55000000000000E-3", "", "0.99999984874998E0", kOk},
    {"cos", "0.99603436128902E-7", "", "0.99999999999999E0", kOk},
    {"cos", "-0.48482648295887E5", "", "-0.19668094452421E-1", kOk},
    {"cos", "0.29346968621318E-2", "", "0.99999569378026E0", kOk},
    {"cos", "-0.47429344304793E-5", "", "0.99999999998876E0", kOk},
    {"cos", "-0.10008329869567E0", "", "0.99499584583264E0", kOk},
    {"tan", "0.67271555580256E2", "", "0.35758660008069E1", kOk},
    {"tan", "0.44806092598133E-4", "", "0.44806092628118E-4", kOk},
    {"tan", "-0.60223592841470E-2", "", "-0.60224320931410E-2", kOk},
    {"tan", "0.49641521179665E-5", "", "0.49641521180072E-5", kOk},
    {"tan", "0.60392014561451E1", "", "-0.24894327461406E0", kOk},
    {"tan", "0.50292413646187E-5", "", "0.50292413646612E-5", kOk},
    {"tan", "0.17574350787197E-5", "", "0.17574350787215E-5", kOk},
    {"tan", "0.68202230800471E-4", "", "0.68202230906221E-4", kOk},
    {"atn", "-0.85697459293102E-15", "", "-0.85697459293102E-15", kOk},
    {"atn", "-0.40998948875490E-5", "", "-0.40998948875260E-5", kOk},
    {"atn", "-0.82974277002534E-9", "", "-0.82974277002534E-9", kOk},
    {"atn", "0.94104183115557E-12", "", "0.94104183115557E-12", kOk},
    {"atn", "-0.69601696517574E-16", "", "-0.69601696517574E-16", kOk},
    {"atn", "0.91435837161332E-4", "", "0.91435836906515E-4", kOk},
    {"atn", "0.36652507787975E-10", "", "0.36652507787975E-10", kOk},
    {"atn", "-0.19755013941842E-3", "", "-0.19755013684855E-3", kOk},
    {"asn", "-0.92931434482389E-1", "", "-0.93065720223215E-1", kOk},
    {"asn", "0.33129405755441E-4", "", "0.33129405761502E-4", kOk},
    {"asn", "-0.25164183954791E-5", "", "-0.25164183954818E-5", kOk},
    {"asn", "-0.86984426505587E-1", "", "-0.87094493250255E-1", kOk},
    {"asn", "-0.63757007970000E-6", "", "-0.63757007970004E-6", kOk},
    {"asn", "0.87231665000000E-7", "", "0.87231665000000E-7", kOk},
    {"asn", "0.42691968099682E0", "", "0.44108368546721E0", kOk},
    {"asn", "-0.84755725640855E-6", "", "-0.84755725640866E-6", kOk},
    {"acs", "-0.60597776522737E0", "", "0.22217907684127E1", kOk},
    {"acs", "0.73035437773373E0", "", "0.75195571727394E0", kOk},
    {"acs", "0.49920000000000E0", "", "0.10481210655537E1", kOk},
    {"acs", "0.80812677235044E-9", "", "0.15707963259868E1", kOk},
    {"acs", "-0.47729360000000E-1", "", "0.16185438273750E1", kOk},
    {"acs", "-0.29855662633507E-6", "", "0.15707966253515E1", kOk},
    {"acs", "-0.21479362940049E-3", "", "0.15710111204260E1", kOk},
    {"acs", "0.84119153899961E-7", "", "0.15707962426757E1", kOk},
    {"pow", "0.99729040017506E2", "-0.20000000000000E1", "0.10054413052887E-3", kOk},
    {"pow", "0.51285322616990E2", "0.29000000000000E2", "0.38886572308065E50", kOk},
    {"pow", "0.53470420951709E-1", "-0.35000000000000E2", "0.32811334168376E45", kOk},
    {"pow", "0.97609344429079E-1", "0.40000000000000E1", "0.90774859161287E-4", kOk},
    {"pow", "0.17486776177059E3", "0.10000000000000E1", "0.17486776177059E3", kOk},
    {"pow", "0.36363350130998E1", "-0.34000000000000E2", "0.86582041121704E-19", kOk},
    {"pow", "0.32462610000000E0", "-0.34000000000000E2", "0.41016937920289E17", kOk},
    {"pow", "-0.38150986979416E-3", "0.17000000000000E2", "-0.76841922585356E-58", kOk},
    {"pow", "0.27571775432054E-1", "0.93832064046896E1", "0.23257267622225E-14", kOk},
    {"pow", "0.27923768155027E2", "-0.79696190622953E-1", "0.76693998138728E0", kOk},
    {"pow", "0.16223083308339E3", "0.62029736273775E0", "0.23493077875770E2", kOk},
    {"pow", "0.56055236054315E1", "-0.62805869919195E-2", "0.98923221480804E0", kOk},
    {"pow", "0.45158681828760E2", "-0.33048636553395E-2", "0.98748681536064E0", kOk},
    {"pow", "0.18505194275900E-2", "-0.82627444393246E-2", "0.10533668680520E1", kOk},
    {"pow", "0.60538786700000E-3", "0.45572466184468E2", "0", kOk},
    {"pow", "0.70956485691466E3", "-0.29970616487685E2", "0", kOk},

};

// Resolves the row's name to a function and sends it through apply, so the model rows and the
// listed rows exercise the same calls.
DecResult applyNamed(const ModelCase& c) {
    const std::string fn = c.fn;
    const Decimal x = num(c.argument);
    // Taken first because the power alone needs the second argument, which is converted only here.
    if (fn == "pow") return powerDecimal(x, num(c.second));
    // Has to list each one-argument name that occurs in kModelCases; a name left out ends in the
    // failure below.
    const std::pair<const char*, Fn> names[] = {{"sqr", Fn::Sqr}, {"log", Fn::Log}, {"ln", Fn::Ln},
                                                {"exp", Fn::Exp}, {"sin", Fn::Sin}, {"cos", Fn::Cos},
                                                {"tan", Fn::Tan}, {"atn", Fn::Atn}, {"asn", Fn::Asn},
                                                {"acs", Fn::Acs}};
    for (const auto& [name, f] : names) {
        if (fn == name) return apply(f, x);
    }
    // ADD_FAILURE records the error without leaving the function, so a value still has to be
    // returned. Format then fails the row's status check as well, and a misspelt name cannot pass
    // unnoticed.
    ADD_FAILURE() << "unknown function " << fn;
    return {kZero, DecStatus::Format};
}

// The comparison is to the last digit, with no tolerance: the model follows the same steps with
// the same rounding, so even one unit of difference means that a step, its order or a rounding has
// changed.
TEST(MathModel, IndependentlyComputedValues) {
    for (const auto& c : kModelCases) {
        // The message carries both arguments, because these rows have no id to search for.
        const DecResult r = applyNamed(c);
        EXPECT_EQ(r.status, c.status) << c.fn << " " << c.argument << " " << c.second;
        if (c.status == DecStatus::Ok && r.status == DecStatus::Ok) {
            EXPECT_TRUE(sameNumber(r.value, num(c.expected)))
                << c.fn << " " << c.argument << " " << c.second << ": got " << show(r.value);
        }
    }
}

// ---- Two-argument functions and operators --------------------------------------------------------

enum class Fn2 { Power, Mod, SgnFunction, SgnOperator };

// The two sign forms take their operands in opposite order. SgnFunction reads the sign from a and
// the size from b: (-1, 5) gives -5. SgnOperator reads the size from a and the sign from b: (5,
// -1) gives -5. The sign of the size operand is dropped, so (3, -5) and (-5, 2) both give 5, and a
// zero sign operand counts as positive.
DecResult apply2(Fn2 fn, Decimal a, Decimal b) {
    switch (fn) {
    case Fn2::Power: return powerDecimal(a, b);
    case Fn2::Mod: return modDecimal(a, b);
    case Fn2::SgnFunction: return {sgnFunction(a, b), DecStatus::Ok};
    case Fn2::SgnOperator: return {sgnOperator(a, b), DecStatus::Ok};
    }
    // As in apply, no row expects Format, so a value outside the enum fails its row.
    return {kZero, DecStatus::Format};
}

// Same scheme as UnaryCase with a second operand. The order left, right is the order in which the
// function takes its arguments, which matters for all four of them.
struct BinaryCase {
    const char* id;
    Fn2 fn;
    const char* left;
    const char* right;
    // Converted only when the row expects Ok and the call gave Ok.
    const char* expected;
    DecStatus status;
};

// The statuses of the pow rows tell which path ran. Whole exponents up to 9999 are multiplied out,
// so 3^9999 is an Overflow; through EXP it would be OutOfBounds. -2 ^ 10000 is OutOfBounds because
// that exponent no longer takes the multiplying path and a negative base has no logarithm. MOD
// behaves as if b were |b|: 7 mod -3 is 1 and -7 mod -3 is -7 + 9 = 2. For 1E20 mod 3, fourteen
// digits leave 1E20 - 3 x 3.3333333333333E19 = 1E6.
const BinaryCase kBinaryCases[] = {
    {"pow001", Fn2::Power, "2", "10", "1024", kOk},
    {"pow002", Fn2::Power, "2", "-2", "0.25", kOk},
    {"pow003", Fn2::Power, "-8", "3", "-512", kOk},
    {"pow004", Fn2::Power, "0", "0", "1", kOk},
    {"pow005", Fn2::Power, "0", "-1", "0", kOk},
    {"pow006", Fn2::Power, "2", "0.5", "1.4142135623731", kOk},
    {"pow007", Fn2::Power, "-8", "0.3333333333333", "", kBounds},
    {"pow008", Fn2::Power, "-2", "10000", "", kBounds},
    {"pow009", Fn2::Power, "10", "62", "1E62", kOk},
    {"pow010", Fn2::Power, "10", "63", "", DecStatus::Overflow},
    {"pow011", Fn2::Power, "3", "9999", "", DecStatus::Overflow},
    {"pow012", Fn2::Power, "1E-40", "-2", "", DecStatus::DivisionByZero},  // the square underflows to 0
    {"pow013", Fn2::Power, "-2", "9999", "", DecStatus::Overflow},        // still the integer path
    {"pow014", Fn2::Power, "-1", "9999", "-1", kOk},
    {"pow015", Fn2::Power, "-2", "-3", "-0.125", kOk},
    {"pow016", Fn2::Power, "0", "0.5", "0", kOk},
    {"pow017", Fn2::Power, "1.5", "1", "1.5", kOk},
    {"mod001", Fn2::Mod, "7", "3", "1", kOk},
    {"mod002", Fn2::Mod, "-7", "3", "2", kOk},
    {"mod003", Fn2::Mod, "7", "-3", "1", kOk},
    {"mod004", Fn2::Mod, "-7", "-3", "2", kOk},
    {"mod005", Fn2::Mod, "7.5", "2", "1.5", kOk},
    {"mod006", Fn2::Mod, "-0.5", "2", "1.5", kOk},
    {"mod007", Fn2::Mod, "5", "0", "", DecStatus::DivisionByZero},
    {"mod008", Fn2::Mod, "0", "0", "", DecStatus::DivisionByZero},
    {"mod009", Fn2::Mod, "0", "3", "0", kOk},
    {"mod010", Fn2::Mod, "6", "3", "0", kOk},
    // Rounding takes the result out of [0, |b|) where the steps cannot be exact.
    {"mod011", Fn2::Mod, "-1E-20", "3", "3", kOk},
    {"mod012", Fn2::Mod, "1E20", "3", "1E6", kOk},
    {"mod013", Fn2::Mod, "1E62", "1E-10", "", DecStatus::Overflow},
    {"sgnf001", Fn2::SgnFunction, "-1", "5", "-5", kOk},
    {"sgnf002", Fn2::SgnFunction, "0", "5", "5", kOk},
    {"sgnf003", Fn2::SgnFunction, "-1", "0", "0", kOk},
    {"sgnf004", Fn2::SgnFunction, "3", "-5", "5", kOk},
    {"sgno001", Fn2::SgnOperator, "5", "-1", "-5", kOk},
    {"sgno002", Fn2::SgnOperator, "5", "0", "5", kOk},
    {"sgno003", Fn2::SgnOperator, "0", "-3", "0", kOk},
    {"sgno004", Fn2::SgnOperator, "-5", "2", "5", kOk},
};

// Errors such as division by zero must come back as a status, so the status is compared before any
// value is looked at.
TEST(MathFunctions, TwoArgumentValuesAndErrors) {
    for (const auto& c : kBinaryCases) {
        const DecResult r = apply2(c.fn, num(c.left), num(c.right));
        EXPECT_EQ(r.status, c.status) << c.id;
        if (c.status == DecStatus::Ok && r.status == DecStatus::Ok) {
            EXPECT_TRUE(sameNumber(r.value, num(c.expected))) << c.id << ": got " << show(r.value);
            EXPECT_TRUE(wellFormedDecimal(r.value)) << c.id;
        }
    }
}

// One row for rounding to n significant digits; x and n together identify the row in a message,
// since the same x occurs with several n.
struct RoundCase {
    const char* x;
    // Unsigned and sixteen bits wide, so 65535 is the largest count that can be asked for; the
    // table includes it.
    std::uint16_t n;
    const char* expected;
    DecStatus status;
};

// Halves go away from zero here on both sides, 1.25 to 1.3 and -1.25 to -1.3, unlike roundDecimal,
// which takes -2.5 to -2. Fourteen digits or more leave the number as it is, and n = 0 is refused
// even for zero. Rounding 0.99999999999999E63 to 13 digits would carry to 1E63, beyond the range,
// and is OutOfBounds. 0.94999999999999E63 to one digit stays 0.9E63: the first dropped digit, 4,
// decides, and the nines behind it must not be rounded into it first.
TEST(MathRound, ToSignificantDigits) {
    const RoundCase cases[] = {
        {"1234.5678", 2, "1200", kOk},
        {"1234.5678", 3, "1230", kOk},
        {"9.96", 1, "10", kOk},
        {"0.000123456", 3, "0.000123", kOk},
        {"1.25", 2, "1.3", kOk},
        {"-1.25", 2, "-1.3", kOk},
        {"1.2345678901234", 14, "1.2345678901234", kOk},
        {"1.2345678901234", 65535, "1.2345678901234", kOk},
        {"1.2345678901235", 13, "1.234567890124", kOk},
        {"0", 3, "0", kOk},
        {"5", 0, "", kBounds},
        {"0", 0, "", kBounds},
        {"0.99999999999999E63", 13, "", kBounds},
        {"0.99999999999999E62", 13, "1E62", kOk},
        {"0.94999999999999E63", 1, "0.9E63", kOk},
    };
    // The calls are independent of each other: roundDigits gets the number by conversion from the
    // text again in each row, even where x repeats.
    for (const auto& c : cases) {
        const DecResult r = roundDigits(num(c.x), c.n);
        EXPECT_EQ(r.status, c.status) << c.x << " " << c.n;
        if (c.status == DecStatus::Ok && r.status == DecStatus::Ok) {
            EXPECT_TRUE(sameNumber(r.value, num(c.expected))) << c.x << " " << c.n << ": got " << show(r.value);
        }
    }
}

// ---- Identities ----------------------------------------------------------------------------------

TEST(MathIdentities, SquareRootOfPerfectSquaresIsExact) {
    // The largest root keeps the squares exact: 9999999 squared is 99999980000001, fourteen
    // digits. A larger k could have a rounded square, and its root would then no longer have to be
    // k.
    for (std::int64_t k : {1, 2, 3, 7, 10, 12, 99, 100, 101, 1234, 9999, 31622, 65535, 9999999}) {
        const Decimal root = decimalFromInteger(k);
        const DecResult sq = multiplyDecimal(root, root);
        // ASSERT because the rest of the body takes the root of this product; without it, all the
        // later checks would fail for a reason of the multiply's.
        ASSERT_EQ(sq.status, kOk);
        const DecResult r = sqrDecimal(sq.value);
        EXPECT_EQ(r.status, kOk);
        EXPECT_TRUE(sameNumber(r.value, root)) << k << ": got " << show(r.value);
        // The same with the decimal point moved by an even and an odd number of places.
        for (int shift : {-40, -7, 6, 31}) {
            // Moving the square by 2 x shift places moves its root by exactly shift places, so the
            // digits of the root stay those of k: with shift = 6, k = 12 becomes 144E12, whose
            // root is 12E6.
            const DecResult scaledSquare = scaleByPowerOfTen(sq.value, 2 * shift);
            const DecResult scaledRoot = scaleByPowerOfTen(root, shift);
            // Not every k can be moved this far. With shift 31, k = 3 gives 9E62, which still
            // fits, while k = 7 gives 4.9E63, which does not. Such squares are passed over, as is
            // one that has become zero, whose root would say nothing about k.
            if (scaledSquare.status != kOk || isZero(scaledSquare.value)) continue;
            const DecResult rs = sqrDecimal(scaledSquare.value);
            EXPECT_TRUE(sameNumber(rs.value, scaledRoot.value)) << k << " shift " << shift << ": " << show(rs.value);
        }
    }
}

// The bounds are the powers that LOG can take. 10^62 is stored as 0.1E63, with the largest
// exponent. 10^-64 could still be stored, as 0.1E-63, but it lies below the limit that the log005
// row shows, so the loop starts at -63.
TEST(MathIdentities, PowersOfTenHaveExactLogarithms) {
    for (int e = -63; e <= 62; ++e) {
        const DecResult x = scaleByPowerOfTen(kOne, e);  // 10^e
        // A failed scaling would leave no valid argument, so the test ends here instead of blaming
        // LOG.
        ASSERT_EQ(x.status, kOk);
        const DecResult r = logDecimal(x.value);
        ASSERT_EQ(r.status, kOk) << e;
        EXPECT_TRUE(sameNumber(r.value, decimalFromInteger(e))) << e << ": got " << show(r.value);
    }
}

// Negative bases are included so that the sign has to follow the parity of n: -2 ^ 3 is -8, -2 ^ 4
// is 16.
TEST(MathIdentities, IntegerPowersAreExactWhenTheyFit) {
    // Square and multiply gives the true power whenever every partial product fits 14 digits.
    for (std::int64_t base : {-7, -3, -2, 2, 3, 5, 7, 11, 13}) {
        // The exact power is built up in 64-bit integers beside the decimal one, so the expected
        // value owes nothing to the decimal multiply.
        std::int64_t expected = 1;
        for (int n = 1; n <= 40; ++n) {
            expected *= base;
            // Checked right after the multiplication and on both signs. The product before it had
            // at most fourteen digits, so even times 13 it is far from overflowing 64 bits. Base 2
            // runs to n = 40, while base 13 stops after 13^12 = 23298085122481, since 13^13 has
            // fifteen digits.
            if (expected > 99'999'999'999'999 || expected < -99'999'999'999'999) break;
            const DecResult r = powerDecimal(decimalFromInteger(base), decimalFromInteger(n));
            EXPECT_EQ(r.status, kOk);
            EXPECT_TRUE(sameNumber(r.value, decimalFromInteger(expected))) << base << "^" << n << ": " << show(r.value);
        }
    }
}

TEST(MathIdentities, IntegerPowerMultipliesInSquareAndMultiplyOrder) {
    // 1.1^n rounds at every product, so the grouping shows: n = 6 is x^2 x x^4 = x^2 x (x^2)^2.
    const Decimal x = num("1.0000001234567");
    // Drops the status, which is harmless here: the operands are so close to 1 that none of these
    // products can leave the range.
    auto mul = [](Decimal a, Decimal b) { return multiplyDecimal(a, b).value; };
    // The squares are formed one from the other, each rounded to fourteen digits, exactly as the
    // squaring chain must do it. Computing x^4 as x x x x x x x instead could differ in the last
    // digit.
    const Decimal x2 = mul(x, x);
    const Decimal x4 = mul(x2, x2);
    const Decimal x8 = mul(x4, x4);
    EXPECT_TRUE(sameNumber(powerDecimal(x, num("6")).value, mul(x2, x4)));
    // 7 is 1 + 2 + 4 and the factors are taken from the lowest bit up, so the product is (x x x^2)
    // x x^4; another grouping may round differently.
    EXPECT_TRUE(sameNumber(powerDecimal(x, num("7")).value, mul(mul(x, x2), x4)));
    // 13 is 1 + 4 + 8: the zero bit adds no factor, but x^2 is still squared on the way to x^4.
    EXPECT_TRUE(sameNumber(powerDecimal(x, num("13")).value, mul(mul(x, x4), x8)));
    // A negative exponent computes the positive power first and then divides 1 by it, one final
    // rounding. Taking powers of 1/x would spread the rounding of that quotient over the products.
    EXPECT_TRUE(sameNumber(powerDecimal(x, num("-6")).value, divideDecimal(kOne, mul(x2, x4)).value));
    // A non-integer exponent goes through EXP and LN even when it is close to an integer.
    const DecResult viaLog = powerDecimal(x, num("6.0000000000001"));
    // The same steps done by hand: LN of the base, times the exponent, then EXP.
    const DecResult expected = expDecimal(multiplyDecimal(num("6.0000000000001"), lnDecimal(x).value).value);
    EXPECT_TRUE(sameNumber(viaLog.value, expected.value));
}

// Bytes are compared, not just numbers, because two forms of one value would still be a difference
// between the two entry points.
TEST(MathIdentities, PowerOperatorGivesPowerDecimalsBytesAndStatus) {
    // The operator's square is inline; every other case, malformed bases included, goes the
    // general way, so the two must agree on any bytes.
    std::vector<Decimal> bases{kZero, num("1"), num("-3"), num("0.5"), num("12345678.901234"),
                               num("-9.9999999999999E62"), num("1E-40"), num("3E31"), num("3.1622776601684E31")};
    // Chosen malformed bases: nibbles above 9 throughout, then a first digit of zero, then digits
    // in the last mantissa byte alone.
    bases.push_back(Decimal{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41}});
    bases.push_back(Decimal{{0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0xC0}});
    bases.push_back(Decimal{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x41}});
    // A fixed start value makes the random bases the same on each run, so a failure can be
    // repeated. The unsigned arithmetic below wraps, which C++ defines.
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        Decimal d;
        // Takes the word apart from its low byte up, so the exponent and sign byte is as random as
        // the digits, and most of these bases carry stray nibbles.
        for (std::size_t b = 0; b < 8; ++b) d.bytes[b] = static_cast<std::uint8_t>(seed >> (8 * b));
        bases.push_back(d);
    }
    // Starts like the stored 2 (first digit 2, exponent byte 0x41 for E = 1) but has the nibble A
    // as its fourteenth digit. It must not be mistaken for kTwo by a test that looks at part of
    // the bytes.
    const Decimal twoMalformed{{0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x41}};
    // The exponents lie around the inline case: 2 itself, its negative, the next number above 2, a
    // different whole number and the malformed 2. Taking the shortcut for one of the other four
    // would show against powerDecimal.
    for (const Decimal& exponent : {kTwo, num("-2"), num("2.0000000000001"), num("3"), twoMalformed}) {
        for (const Decimal& base : bases) {
            const DecResult general = powerDecimal(base, exponent);
            const DecResult inlined = powerOperator(base, exponent);
            EXPECT_EQ(inlined.status, general.status) << show(base) << " ^ " << show(exponent);
            // After an error only the status is compared; the test makes no demand on the value
            // that comes with it.
            if (general.status == kOk) {
                EXPECT_EQ(inlined.value.bytes, general.value.bytes) << show(base) << " ^ " << show(exponent);
            }
        }
    }
}

TEST(MathIdentities, ShortSquareIsThePackedProduct) {
    // The operator squares a base of up to four digits from its bytes alone: every such
    // mantissa at every exponent and sign, and the bytes around its edges (a fifth digit, a
    // stray nibble, d1 = 0, E = -64, the exponents whose square leaves the range), against the
    // packed multiply of the base by itself.
    auto check = [](const Decimal& base) {
        // The reference is the plain product, not powerDecimal, so this test does not depend on
        // how the general power does its squaring.
        const DecResult expected = multiplyDecimal(base, base);
        const DecResult actual = powerOperator(base, kTwo);
        // Inside the lambda ASSERT returns from this one check, skipping the byte comparison, and
        // the loops below go on to the next base.
        ASSERT_EQ(actual.status, expected.status) << show(base);
        if (expected.status == kOk) {
            ASSERT_EQ(actual.value.bytes, expected.value.bytes) << show(base);
        }
    };
    for (std::uint32_t v = 1; v <= 9999; ++v) {
        const Decimal d = unsignedToDecimal(v);
        // The full sweep over 141 targets would be slow for all 9999 values, so it is made for the
        // multiples of 97, and the others are tried at seven targets: -70, -47, -24, -1, 22, 45
        // and 68.
        for (int shift = -70; shift <= 70; shift += (v % 97 == 0 ? 1 : 23)) {
            // Subtracting the present exponent makes shift the exponent of the result, whatever
            // the number of digits: 1234 has exponent 4, so for shift = 22 it is scaled by 18 and
            // becomes 0.1234E22.
            const DecResult scaled = scaleByPowerOfTen(d, shift - exponentOf(d));
            // Exponents run from -63 to 63, so the outer targets fall outside on purpose and are
            // dropped here.
            if (scaled.status != kOk || isZero(scaled.value)) continue;
            check(scaled.value);
            // The square of the negated base must be the same positive number, so the sign bit
            // must not reach the result.
            check(negateDecimal(scaled.value));
        }
    }
    // The top bit is the sign and the low seven bits are E + 64. 0x20 and 0x21 are E = -32 and
    // -31, 0x5F and 0x60 are 31 and 32, which is where squares leave the range. At E = 32, 0.1
    // squared is 0.1E63 and fits, but 0.9999 squared is 0.9998E64 and overflows, so the decision
    // needs the digits as well as the exponent.
    for (const std::uint8_t top : {0x00, 0x80, 0x01, 0x20, 0x21, 0x5F, 0x60, 0x7F, 0xA1, 0xE0}) {
        // d1..d14 as nibbles, d1 at the top.
        for (const std::uint64_t mantissa : {0x10000000000000ULL, 0x99990000000000ULL, 0x01230000000000ULL,
                                             0x1A000000000000ULL, 0xF9990000000000ULL, 0x999F0000000000ULL,
                                             0x12345000000000ULL, 0x10000000000001ULL, 0x00000000000000ULL}) {
            Decimal d{};
            // Writes the 56 bits highest byte first: i = 0 shifts by 48 and i = 6 by 0, so
            // 0x12345000000000 becomes the bytes 12 34 50 00 00 00 00.
            for (std::size_t i = 0; i < 7; ++i) d.bytes[i] = static_cast<std::uint8_t>(mantissa >> (48 - 8 * i));
            d.bytes[7] = top;
            check(d);
        }
    }
}

// Results that have to be exact and not merely close: programs compare such values with 0 and 1,
// and one unit in the last place would break that. ACS of 0 must equal the stored half pi to its
// last digit.
TEST(MathIdentities, TrigonometryAtTheOrigin) {
    EXPECT_TRUE(isZero(sinDecimal(kZero).value));
    EXPECT_TRUE(sameNumber(cosDecimal(kZero).value, kOne));
    EXPECT_TRUE(sameNumber(expDecimal(kZero).value, kOne));
    EXPECT_TRUE(isZero(lnDecimal(kOne).value));
    EXPECT_TRUE(isZero(atnDecimal(kZero).value));
    EXPECT_TRUE(sameNumber(acsDecimal(kZero).value, kPiHalf));
}

// The equality is exact, so the sign may not influence a rounding step anywhere. The arguments
// reach from 1E-5, far below one period, to 12345.678, which has to be reduced by thousands of
// multiples of pi.
TEST(MathIdentities, OddFunctionsAreSymmetric) {
    for (const char* text : {"0.1", "0.5", "0.99", "1", "2.5", "3", "10", "100.25", "12345.678", "1E-5"}) {
        const Decimal x = num(text);
        const Decimal minus = negateDecimal(x);
        EXPECT_TRUE(sameNumber(sinDecimal(minus).value, negateDecimal(sinDecimal(x).value))) << text;
        EXPECT_TRUE(sameNumber(atnDecimal(minus).value, negateDecimal(atnDecimal(x).value))) << text;
        // Cosine is even, so here the result is compared without negation.
        EXPECT_TRUE(sameNumber(cosDecimal(minus).value, cosDecimal(x).value)) << text;
        EXPECT_TRUE(sameNumber(tanDecimal(minus).value, negateDecimal(tanDecimal(x).value))) << text;
    }
}

TEST(MathIdentities, ExpAcrossTheWholeRange) {
    // e^x for every n of the reduction must stay close to the exact value: the ratio to the
    // neighbour at x + 1 is e within a few units in the last place.
    const Decimal e = expDecimal(kOne).value;
    // The range keeps both i and i + 1 inside the limits of EXP: -147 is above -147.36549, and the
    // last i + 1, 145, is below 145.06286.
    for (int i = -147; i < 145; ++i) {
        const DecResult a = expDecimal(decimalFromInteger(i));
        const DecResult b = expDecimal(decimalFromInteger(i + 1));
        ASSERT_EQ(a.status, kOk) << i;
        ASSERT_EQ(b.status, kOk) << i;
        // e^-147 is about 1.4E-64, close to the smallest number of 1E-64. Should a result have
        // become zero there, the division below would have no ratio to give.
        if (isZero(a.value)) continue;
        const Decimal ratio = divideDecimal(b.value, a.value).value;
        const Decimal error = absDecimal(subtractDecimal(ratio, e).value);
        // The last place of e as stored is 1E-13, so the bound allows fewer than ten units of it.
        // That leaves room for the rounding of two results and a quotient, while a wrong power of
        // ten or a wrong step of the reduction is far outside.
        EXPECT_EQ(compareDecimal(error, num("1E-12")), Ordering::Below) << i << ": " << show(ratio);
    }
}

TEST(MathBoundaries, ExpAtItsLimits) {
    // The largest argument still gives a number (0.99999...E63 or so), never a wrapped exponent.
    const DecResult top = expDecimal(kExpUpper);
    // 63 x ln 10 is 145.0628608..., slightly above kExpUpper, so the result is just under 10^63
    // and its exponent is the largest there is. One more step would not fit.
    EXPECT_EQ(top.status, kOk);
    EXPECT_EQ(exponentOf(top.value), 63) << show(top.value);
    // Just above the lower limit the result is near 10^-64 and may underflow to zero silently.
    const DecResult low = expDecimal(num("-147.36548"));
    // The argument is a little below 64 x ln 10 = 147.3654459..., which puts the exact result just
    // under the smallest number. Either that number or zero is accepted, so only the status and
    // the form are checked.
    EXPECT_EQ(low.status, kOk);
    EXPECT_TRUE(wellFormedDecimal(low.value));
    // Below the lower limit the answer is still Ok: too small a result is no error, unlike one
    // that is too large.
    EXPECT_EQ(expDecimal(num("-147.36550")).status, kOk);
}

TEST(MathBoundaries, SineAtTheLargestMultipleOfPi) {
    // n = 65535 is the last multiple the reduction takes; n = 65536 is refused.
    EXPECT_EQ(sinDecimal(num("205884")).status, kOk);
    // The limit is on the size of the multiple, so the negative side must stop at the same place.
    // 205884 / pi is 65534.91 and rounds to 65535; 205886 / pi is 65535.55 and rounds to 65536.
    EXPECT_EQ(sinDecimal(num("-205884")).status, kOk);
    EXPECT_EQ(sinDecimal(num("205886")).status, kBounds);
    EXPECT_EQ(sinDecimal(num("-205886")).status, kBounds);
    // The split constant keeps the reduction good to the last digit: sin 205884 = 0.271116712612306...
    EXPECT_TRUE(sameNumber(sinDecimal(num("205884")).value, num("0.2711167126123"))) << show(sinDecimal(num("205884")).value);
}

// reduceArgument splits x into n times the constant plus a small r, with n the nearest whole
// number. It takes the constant whole, to find n, and again as a high and a low part, to subtract
// without losing the digits that r consists of.
TEST(MathBoundaries, ReduceArgumentKeepsTheSmallRemainder) {
    // 10 pi as stored: n = 10 and the remainder 10 x (3.1415926535898 - pi) = 6.76E-14, as far as
    // the rounding of (0.415926535898 - 10 x low) to 0.41592650000007 allows.
    const ReducedArgument red = reduceArgument(num("31.415926535898"), kPi, kPiHigh, kPiLow);
    EXPECT_EQ(red.status, kOk);
    EXPECT_EQ(red.n, 10);
    // Continuing the figures above: 31 - 10 x 3.14159265 is -0.4159265, and adding
    // 0.41592650000007 leaves 7E-14. Subtracting 10 x kPi, the rounded constant, would leave
    // nothing at all.
    EXPECT_TRUE(sameNumber(red.r, num("7E-14"))) << show(red.r);
    const ReducedArgument none = reduceArgument(num("1.5"), kPi, kPiHigh, kPiLow);
    // 1.5 / pi is 0.477, just under one half, so no multiple is taken and the argument has to come
    // back unchanged.
    EXPECT_EQ(none.n, 0);
    EXPECT_TRUE(sameNumber(none.r, num("1.5")));
    const ReducedArgument negative = reduceArgument(num("-2.4"), kHalfLn10, kHalfLn10High, kHalfLn10Low);
    // -2.4 / 1.151292546497 is -2.08, and the nearest whole number is -2; rounding down would give
    // -3. n carries the sign of the argument.
    EXPECT_EQ(negative.n, -2);
}

TEST(MathBoundaries, MalformedBytesNeverCrash) {
    // Stray nibbles and a leading zero digit: every function gives some result or a status.
    const std::array<Decimal, 4> odd{
        Decimal{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41}},
        Decimal{{0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0xC0}},
        Decimal{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F}},
        Decimal{{0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x80}},
    };
    for (const Decimal& x : odd) {
        for (Fn fn : {Fn::Sqr, Fn::Log, Fn::Ln, Fn::Exp, Fn::Sin, Fn::Cos, Fn::Tan, Fn::Atn, Fn::Asn, Fn::Acs,
                      Fn::Int, Fn::Ceil, Fn::Fix, Fn::Frac, Fn::Round}) {
            const DecResult r = apply(fn, x);
            // A malformed operand may give any number, but not a malformed one: the damage must
            // not travel on through a result reported as Ok.
            if (r.status == kOk) {
                // Prints the position in Fn, counted from 0 for Sqr, since the enumerators have no
                // text.
                EXPECT_TRUE(wellFormedDecimal(r.value)) << static_cast<int>(fn);
            }
        }
        // All below fourteen, so that the digits really are cut and rounded and the number is not
        // handed back as it came.
        for (std::uint16_t n : {1, 5, 13}) {
            const DecResult r = roundDigits(x, n);
            if (r.status == kOk) {
                EXPECT_TRUE(wellFormedDecimal(r.value));
            }
        }
        (void)powerDecimal(x, num("3"));
        (void)powerDecimal(num("2"), x);
        (void)modDecimal(x, num("3"));
    }
}

// ---- MIN, MAX, POLY ------------------------------------------------------------------------------

TEST(MathChoice, MinAndMaxReportTheFirstChosenPosition) {
    // Positions count from 1, so the smallest element, at index 1, is reported as 2.
    const std::array<Decimal, 3> a{num("3"), num("1"), num("2")};
    const Choice m = chooseMin(a);
    EXPECT_TRUE(sameNumber(m.value, num("1")));
    EXPECT_EQ(m.position, 2);
    // The largest value stands twice; the first of the two is reported, because an equal value
    // does not replace the one already chosen.
    const std::array<Decimal, 3> b{num("5"), num("7"), num("7")};
    const Choice x = chooseMax(b);
    EXPECT_TRUE(sameNumber(x.value, num("7")));
    EXPECT_EQ(x.position, 2);
    const std::array<Decimal, 1> c{num("4")};
    EXPECT_EQ(chooseMin(c).position, 1);
    EXPECT_TRUE(sameNumber(chooseMin(c).value, num("4")));
    // Ordering must respect signs and size together: -1E-63 is the largest although it is the
    // closest to zero, and of the two equal -1 the first is the minimum.
    const std::array<Decimal, 3> d{num("-1"), num("-1E-63"), num("-1")};
    EXPECT_EQ(chooseMax(d).position, 2);
    EXPECT_EQ(chooseMin(d).position, 1);
    // The rule behind the positions above: only a strictly smaller or strictly larger value
    // replaces. Allowing equality would move the reported position to the last of several equal
    // elements.
    EXPECT_FALSE(minReplaces(num("2"), num("2")));
    EXPECT_FALSE(maxReplaces(num("2"), num("2")));
}

// Builds the raw memory of an array of numbers, 8 bytes each in the order given and without gaps,
// which is the form polyOverElements reads.
std::vector<std::uint8_t> elementBytes(std::initializer_list<const char*> texts) {
    std::vector<std::uint8_t> bytes;
    for (const char* t : texts) {
        const Decimal d = num(t);
        bytes.insert(bytes.end(), d.bytes.begin(), d.bytes.end());
    }
    return bytes;
}

// The first element in memory is the constant term: 1 + 2 x 2 + 3 x 4 = 17. Read in the opposite
// order the same bytes would give 3 + 2 x 2 + 1 x 4 = 11, so the expected value settles the
// direction.
TEST(MathPoly, EvaluatesLowestCoefficientFirstInMemory) {
    const auto coefficients = elementBytes({"1", "2", "3"});
    const DecResult r = polyOverElements(coefficients, num("2"));
    EXPECT_EQ(r.status, kOk);
    EXPECT_TRUE(sameNumber(r.value, num("17"))) << show(r.value);
    // Horner from the top: ((0.1 x 3 + 0.2) x 3 + 0.3) rounded at each step.
    const auto thirds = elementBytes({"0.3", "0.2", "0.1"});
    EXPECT_TRUE(sameNumber(polyOverElements(thirds, num("3")).value, num("1.8")));
    const auto big = elementBytes({"1", "1E40"});
    // 1E40 x 1E30 is 1E70, beyond the largest number, and the error of that step must come out of
    // the whole evaluation.
    EXPECT_EQ(polyOverElements(big, num("1E30")).status, DecStatus::Overflow);
    // A trailing partial record is not read.
    auto partial = elementBytes({"1", "2"});
    // Makes 17 bytes, two whole records and one byte over. The result must be 2 x 10 + 1 = 21,
    // from the whole records alone.
    partial.push_back(0x55);
    EXPECT_TRUE(sameNumber(polyOverElements(partial, num("10")).value, num("21")));
}

// evaluatePolynomial takes the highest power first, the reverse of polyOverElements, so the two
// cannot share a table without turning it round. An empty table gives zero.
TEST(MathPoly, HornerOverATable) {
    EXPECT_TRUE(sameNumber(evaluatePolynomial(kSqrtEvenTable, kOne).value, kOne));
    EXPECT_TRUE(isZero(evaluatePolynomial({}, kOne).value));
    const std::array<Decimal, 3> t{num("2"), num("-3"), num("1")};  // 2z^2 - 3z + 1
    // Step by step: 2, then 2 x 5 - 3 = 7, then 7 x 5 + 1 = 36.
    EXPECT_TRUE(sameNumber(evaluatePolynomial(t, num("5")).value, num("36")));
}

// ---- RND -----------------------------------------------------------------------------------------

TEST(MathRandom, SequenceFromStartUp) {
    // Starts without a value on purpose: resetRandom has to set the whole state itself.
    RandomState state;
    resetRandom(state);
    const RandomMix mix{0, 0, 0};
    // An argument of zero just draws the next number, so the four values depend on the start state
    // and the generator step alone. Their order matters, since each call advances the state.
    for (const char* expected : {"0.50008922815323", "0.17590671777725", "0.76649618148804", "0.71937549114227"}) {
        const DecResult r = rndDecimal(state, kZero, mix);
        EXPECT_EQ(r.status, kOk);
        EXPECT_TRUE(sameNumber(r.value, num(expected))) << expected << ": got " << show(r.value);
    }
    resetRandom(state);
    // A bare step from the start state gives the same first number, which shows that zero neither
    // seeds nor mixes.
    EXPECT_TRUE(sameNumber(nextRandom(state), num("0.50008922815323")));
}

// An argument between 0 and 1 sets the state from its own digits and then draws a number, so the
// result does not depend on what the state was before.
TEST(MathRandom, SeedingAndItsErrors) {
    RandomState state = kRandomStart;
    const RandomMix mix{0, 0, 0};
    const DecResult seeded = rndDecimal(state, num("0.5"), mix);
    EXPECT_EQ(seeded.status, kOk);
    EXPECT_TRUE(sameNumber(seeded.value, num("0.87490898370743"))) << show(seeded.value);
    // The same seed gives the same number again, whatever came between.
    (void)nextRandom(state);
    // The extra draw above has moved the state away, so equal results here can come only from the
    // seed.
    EXPECT_TRUE(sameNumber(rndDecimal(state, num("0.5"), mix).value, seeded.value));

    // Copied so that the failing calls below can be shown to leave the state alone; a program that
    // handles the error then continues with the same sequence.
    const RandomState before = state;
    EXPECT_EQ(rndDecimal(state, num("1"), mix).status, kBounds);
    // Here the product with 16777216 is already out of range, about 1.7E67, so the multiply's own
    // status is returned and not the bounds error that 1 gets.
    EXPECT_EQ(rndDecimal(state, num("1E60"), mix).status, DecStatus::Overflow);
    EXPECT_EQ(state.s0, before.s0);
    EXPECT_EQ(state.s1, before.s1);
    EXPECT_EQ(state.s2, before.s2);
    // x x 16777216 is rounded before it is converted: 0.99999999999999 gives 16777216.000000.
    EXPECT_EQ(rndDecimal(state, num("0.99999999999999"), mix).status, kBounds);
    // 0.9999999 x 16777216 is 16777214.32, still below 16777216 after rounding, so the seed is
    // accepted.
    EXPECT_EQ(rndDecimal(state, num("0.9999999"), mix).status, kOk);
}

// The mixing works on the 16-bit word w made of s0 and s1: w is combined with each of the three
// run-time values in turn, and s2 ends as 0.
TEST(MathRandom, NegativeArgumentMixesInTheRunTimeValues) {
    RandomState state = kRandomStart;  // w = 0x0101
    // Mixing in a value equal to w clears it, and rotating and combining with zeros keeps it zero,
    // so all three parts end at 0.
    mixRandom(state, RandomMix{0x0101, 0, 0});
    EXPECT_EQ(state.s0, 0);
    EXPECT_EQ(state.s1, 0);
    EXPECT_EQ(state.s2, 0);
    // Mixing changes the state in place, so the second example has to begin from the start values
    // again.
    state = kRandomStart;
    // 0x0101 ^ 0x0009 = 0x0108 -> ror 3 = 0x0021; ^ 0x0008 = 0x0029 -> ror 3 = 0x2005; ^ 0x1234.
    mixRandom(state, RandomMix{0x0009, 0x0008, 0x1234});
    // The word ends as 0x2005 ^ 0x1234 = 0x3231, with no rotation after the last value. Its low
    // byte goes to s0 and its high byte to s1, which fixes the byte order as well.
    EXPECT_EQ(state.s0, 0x31);
    EXPECT_EQ(state.s1, 0x32);
    EXPECT_EQ(state.s2, 0);
    // Through RND: the mix, then one generator step from the mixed state.
    RandomState viaRnd = kRandomStart;
    // A second copy of the same start, so that neither path sees the changes the other makes.
    RandomState byHand = kRandomStart;
    mixRandom(byHand, RandomMix{7, 8, 9});
    const Decimal expected = nextRandom(byHand);
    // Any negative argument would serve; the numbers mixed in come from RandomMix, passed by the
    // caller, which is what makes this repeatable in a test.
    EXPECT_TRUE(sameNumber(rndDecimal(viaRnd, num("-1"), RandomMix{7, 8, 9}).value, expected));
}

// Zero is allowed and one is not: a program that scales the number by n and takes the whole part
// relies on getting less than n.
TEST(MathRandom, ResultsStayInTheUnitInterval) {
    RandomState state = kRandomStart;
    for (int i = 0; i < 2000; ++i) {
        const Decimal r = nextRandom(state);
        EXPECT_TRUE(wellFormedDecimal(r));
        EXPECT_FALSE(isNegative(r));
        // Strictly below, so a result rounded up to 1 would fail here.
        EXPECT_EQ(compareDecimal(r, kOne), Ordering::Below);
    }
}

}  // namespace
}  // namespace decimal
