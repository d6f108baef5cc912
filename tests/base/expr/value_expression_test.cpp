#include "base/expr/value_expression.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

struct ExprCase {
    std::string text;
    int code;
    double value; // checked when code is 0
    bool hex;
};

const double kTol = 1e-9;

void CheckCases(const std::vector<ExprCase>& cases, uint16_t nodeId) {
    for (const auto& c : cases) {
        SCOPED_TRACE("expression: '" + c.text + "'");
        SetExpressionNodeId(nodeId);
        double r = 12345.0;
        int code = EvaluateExpression(c.text, r);
        EXPECT_EQ(code, c.code);
        if (c.code == kExprOk) {
            EXPECT_NEAR(r, c.value, kTol * std::max(1.0, std::fabs(c.value)));
            EXPECT_EQ(GetExpressionResult(), r);
        } else {
            EXPECT_EQ(r, 0.0);
            EXPECT_EQ(GetExpressionResult(), 0.0);
        }
        EXPECT_EQ(GetExpressionHexFlag(), c.hex);
        EXPECT_FALSE(IsExpressionRunning());
    }
}

TEST(ValueExpression, NodeIdAndHexFlag) {
    CheckCases(
        {
            {"$NODEID+0x180", 0, 389.0, true},
            {"$nodeid*2", 0, 10.0, false},
            {"$NodeId", 0, 5.0, false},
            {"0X10", 0, 16.0, true},
            {"0x80000181", 0, 2147484033.0, true},
            {"0xFFFFFFFF", 0, 4294967295.0, true},
            {"0x100000000", kExprOverflow, 0, true},
            {"0x", kExprSyntax, 0, true},
            {"0xg", kExprSyntax, 0, true},
            {"$NODEID+", kExprSyntax, 0, false},
            {"$NODE", kExprSyntax, 0, false},
            {"$", kExprSyntax, 0, false},
        },
        5);
}

// Whole numbers with a leading 0 are octal, as in every other integer value of a device
// file: "$NODEID+0600" must mean what "0600" means on its own (384), plus the node id.
// Fractions, exponents and texts with the digits 8 or 9 stay decimal.
TEST(ValueExpression, LeadingZeroIntegersAreOctal) {
    CheckCases(
        {
            {"$NODEID+0600", 0, 389.0, false},
            {"0600", 0, 384.0, false},
            {"010*2", 0, 16.0, false},
            {"0", 0, 0.0, false},
            {"00", 0, 0.0, false},
            {"07", 0, 7.0, false},
            {"0.5", 0, 0.5, false},
            {"010.5", 0, 10.5, false},
            {"010e1", 0, 100.0, false},
            {"09", 0, 9.0, false},
            {"037777777777", 0, 4294967295.0, false},
            {"040000000000", kExprOverflow, 0, false}, // beyond 32 bits, as for hex
        },
        5);
}

TEST(ValueExpression, OperatorsAndPrecedence) {
    CheckCases(
        {
            {"2+3*4", 0, 14, false},
            {"-2^2", 0, 4, false},
            {"2^3^2", 0, 64, false},
            {"2^-1", 0, 0.5, false},
            {"7%3", 0, 1, false},
            {"-7%3", 0, -1, false},
            {"7.5%2", 0, 1.5, false},
            {"1-2-3", 0, -4, false},
            {"8/2/2", 0, 2, false},
            {"(1+2)*3", 0, 9, false},
            {"--2", 0, 2, false},
            {"+-+2", 0, -2, false},
            {"2*-3^2", 0, 18, false},
            {"  1 +\t2\n", 0, 3, false},
            {"1.5e3", 0, 1500, false},
            {".5", 0, 0.5, false},
            {"5.", 0, 5, false},
            {"1e", kExprSyntax, 0, false},
            {"E", 0, 2.718281828459045, false},
            {"pi*2", 0, 2 * 3.141592653589793, false},
            {"-0", 0, 0, false},
        },
        0);
}

TEST(ValueExpression, FunctionsInDegrees) {
    CheckCases(
        {
            {"SIN(30)", 0, 0.5, false},
            {"cos(60)", 0, 0.5, false},
            {"TAN(45)", 0, 1, false},
            {"ATAN(1)", 0, 45, false},
            {"ASIN(1)", 0, 90, false},
            {"ACOS(0)", 0, 90, false},
            {"ROUND(2.5)", 0, 3, false},
            {"ROUND(-2.5)", 0, -2, false},
            {"TRUNC(-2.7)", 0, -2, false},
            {"TRUNC(2.7)", 0, 2, false},
            {"POW10(2.9)", 0, 100, false},
            {"POW10(-2)", 0, 0.01, false},
            {"ABS(-3)", 0, 3, false},
            {"SQR(-3)", 0, 9, false},
            {"SQRT(16)", 0, 4, false},
            {"EXP(0)", 0, 1, false},
            {"LOG(E)", 0, 1, false},
            {"LOG10(1000)", 0, 3, false},
            {"SQRT(SQR(3)+SQR(4))", 0, 5, false},
            {"-SIN(30)^2", 0, 0.25, false},
        },
        0);
}

TEST(ValueExpression, Angles) {
    CheckCases(
        {
            {"10~30'", 0, 10.5, false},
            {"10\xf8"
             "30'",
             0, 10.5, false},
            {"30'", 0, 0.5, false},
            {"10~30'36\"", 0, 10.51, false},
            {"10~", 0, 10, false},
            {"36\"", 0, 0.01, false},
            {"30'36\"", 0, 0.51, false},
            {"-2~30'", 0, -2.5, false},
            {"1+2~30'", 0, 3.5, false},
            {"(1+1)~30'", 0, 2.5, false},
            {"SIN(30)~", 0, 0.5, false},
            {"10~0x1E'", 0, 10.5, true},
            {"10~36\"", kExprSyntax, 0, false},
            {"10~30", kExprSyntax, 0, false},
            {"10~~", kExprSyntax, 0, false},
            {"10'30'", kExprSyntax, 0, false},
            {"10~PI'", kExprSyntax, 0, false},
            {"~10", kExprSyntax, 0, false},
            {"'", kExprSyntax, 0, false},
        },
        0);
}

TEST(ValueExpression, SyntaxErrors) {
    CheckCases(
        {
            {"", kExprSyntax, 0, false},
            {"   ", kExprSyntax, 0, false},
            {"SIN 30", kExprSyntax, 0, false},
            {"SIN", kExprSyntax, 0, false},
            {"FOO(1)", kExprSyntax, 0, false},
            {"2(3)", kExprSyntax, 0, false},
            {"(2)3", kExprSyntax, 0, false},
            {"(2)(3)", kExprSyntax, 0, false},
            {"SIN(30)(2)", kExprSyntax, 0, false},
            {"PI(2)", kExprSyntax, 0, false},
            {"1 2", kExprSyntax, 0, false},
            {"(1+2", kExprSyntax, 0, false},
            {"1+2)", kExprSyntax, 0, false},
            {"()", kExprSyntax, 0, false},
            {"1+*2", kExprSyntax, 0, false},
            {"1#2", kExprSyntax, 0, false},
            {"\xc2\xb0", kExprSyntax, 0, false},
            {"1_", kExprSyntax, 0, false},
        },
        0);
}

TEST(ValueExpression, MathErrorsMapToCodes) {
    CheckCases(
        {
            {"1/0", kExprDivByZero, 0, false},
            {"1/(2-2)", kExprDivByZero, 0, false},
            {"0/0", kExprDivByZero, 0, false},
            {"SQRT(-1)", kExprDomain, 0, false},
            {"LOG(-1)", kExprDomain, 0, false},
            {"ACOS(2)", kExprDomain, 0, false},
            {"ASIN(-1.5)", kExprDomain, 0, false},
            {"(-8)^(1/3)", kExprDomain, 0, false},
            {"7%0", kExprDomain, 0, false},
            {"LOG(0)", kExprSingularity, 0, false},
            {"LOG10(0)", kExprSingularity, 0, false},
            {"0^-1", kExprSingularity, 0, false},
            {"EXP(1000)", kExprOverflow, 0, false},
            {"10^400", kExprOverflow, 0, false},
            {"POW10(400)", kExprOverflow, 0, false},
            {"1e308*10", kExprOverflow, 0, false},
            {"-1e308-1e308", kExprOverflow, 0, false},
            {"SQR(1e200)", kExprOverflow, 0, false},
            {"1e999", kExprOverflow, 0, false},
            {"1/1e-308/1e-308", kExprOverflow, 0, false},
            {"EXP(-1000)", kExprUnderflow, 0, false},
            {"POW10(-400)", kExprUnderflow, 0, false},
            {"SIN(1e300)", kExprTotalLoss, 0, false},
            {"TRUNC(3e9)", kExprFloatFault, 0, false},
            {"ROUND(-3e9)", kExprFloatFault, 0, false},
            {"POW10(1e10)", kExprFloatFault, 0, false},
            {"TRUNC(2147483647.9)", 0, 2147483647, false},
            {"TRUNC(-2147483648.9)", 0, -2147483648.0, false},
            {"1e-400", 0, 0, false},
        },
        0);
}

TEST(ValueExpression, EvaluationStateAcrossCalls) {
    double r = 0;
    SetExpressionNodeId(3);
    EXPECT_EQ(GetExpressionNodeId(), 3);
    ASSERT_EQ(EvaluateExpression("0x10+$NODEID", r), 0);
    EXPECT_TRUE(GetExpressionHexFlag());
    EXPECT_EQ(GetExpressionResult(), 19.0);
    // The next evaluation clears the hex flag and the result before it runs.
    EXPECT_EQ(EvaluateExpression("FOO", r), kExprSyntax);
    EXPECT_FALSE(GetExpressionHexFlag());
    EXPECT_EQ(GetExpressionResult(), 0.0);
    // Text after an embedded NUL is not read.
    std::string withNul("1+2\0garbage", 11);
    EXPECT_EQ(EvaluateExpression(withNul, r), 0);
    EXPECT_EQ(r, 3.0);
}

TEST(ValueExpression, DecimalPointDoesNotDependOnTheLocale) {
    // A locale with a decimal comma must not change how "1.5" reads.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    double r = 0;
    EXPECT_EQ(EvaluateExpression("1.5*2", r), 0);
    EXPECT_EQ(r, 3.0);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(ValueExpression, NestingLimit) {
    double r = 0;
    // Deep but within the limit.
    std::string ok = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(EvaluateExpression(ok, r), 0);
    EXPECT_EQ(r, 1.0);
    std::string minus = std::string(9000, '-') + "2";
    EXPECT_EQ(EvaluateExpression(minus, r), 0);
    EXPECT_EQ(r, 2.0);
    // Beyond the stack limit: a syntax error, not a crash.
    std::string deep = std::string(200000, '(') + "1" + std::string(200000, ')');
    EXPECT_EQ(EvaluateExpression(deep, r), kExprSyntax);
    std::string deepFn;
    for (int i = 0; i < 20000; ++i)
        deepFn += "ABS(";
    deepFn += "1" + std::string(20000, ')');
    EXPECT_EQ(EvaluateExpression(deepFn, r), kExprSyntax);
    // A long flat expression reduces as it goes and needs no deep stack.
    std::string flat = "0";
    for (int i = 0; i < 100000; ++i)
        flat += "+1";
    EXPECT_EQ(EvaluateExpression(flat, r), 0);
    EXPECT_EQ(r, 100000.0);
    // A long chain of right operands of '^' is left-associative and stays flat too.
    std::string pow = "1";
    for (int i = 0; i < 50000; ++i)
        pow += "^1";
    EXPECT_EQ(EvaluateExpression(pow, r), 0);
}

TEST(ValueExpression, LongIdentifiersAndNumbers) {
    double r = 0;
    EXPECT_EQ(EvaluateExpression(std::string(100000, 'A'), r), kExprSyntax);
    EXPECT_EQ(EvaluateExpression("SIN" + std::string(100, 'X') + "(1)", r), kExprSyntax);
    EXPECT_EQ(EvaluateExpression(std::string(400, '9'), r), kExprOverflow);
    EXPECT_EQ(EvaluateExpression("0." + std::string(100000, '0') + "1", r), 0);
    EXPECT_EQ(EvaluateExpression("0x" + std::string(1000, '0') + "1", r), 0);
    EXPECT_EQ(r, 1.0);
}

} // namespace
