// Random texts through the evaluator: it must answer every one with a defined code,
// never crash or hang, and give the same answer for the same text.

#include "base/expr/value_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

const char* const kPieces[] = {
    "0x",    "0X1F", "$NODEID", "$nodeid", "SIN",    "cos",        "TAN(",       "ATAN", "ACOS(",
    "ASIN(", "EXP(", "LOG(",    "LOG10(",  "POW10(", "ROUND(",     "TRUNC(",     "SQR(", "SQRT(",
    "ABS(",  "E",    "PI",      "(",       ")",      "+",          "-",          "*",    "/",
    "%",     "^",    "~",       "'",       "\"",     "\xf8",       " ",          "1",    "0",
    "9",     ".",    "e",       "1e308",   "1e-308", "2147483648", "0xFFFFFFFF", "360",  "-1",
    "_",     "$",    "#",       "\t",
};

int EvalChecked(const std::string& text) {
    double r = 1.0;
    int code = EvaluateExpression(text, r);
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 9);
    if (code == kExprOk)
        EXPECT_TRUE(std::isfinite(r)) << text;
    else
        EXPECT_EQ(r, 0.0) << text;
    EXPECT_FALSE(IsExpressionRunning());
    return code;
}

TEST(ValueExpressionFuzz, RandomTokenSoup) {
    std::mt19937 rng(20240611u);
    const size_t nPieces = sizeof kPieces / sizeof kPieces[0];
    for (int iter = 0; iter < 200000; ++iter) {
        std::string text;
        int len = static_cast<int>(rng() % 24);
        for (int i = 0; i < len; ++i)
            text += kPieces[rng() % nPieces];
        int first = EvalChecked(text);
        int second = EvalChecked(text);
        ASSERT_EQ(first, second) << text;
    }
}

TEST(ValueExpressionFuzz, RandomBytes) {
    std::mt19937 rng(7u);
    for (int iter = 0; iter < 200000; ++iter) {
        std::string text;
        int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i)
            text.push_back(static_cast<char>(rng() % 256));
        EvalChecked(text);
    }
}

TEST(ValueExpressionFuzz, RandomDeepNesting) {
    std::mt19937 rng(99u);
    for (int iter = 0; iter < 20; ++iter) {
        int depth = static_cast<int>(rng() % 30000);
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += (rng() % 3 == 0) ? "-" : (rng() % 2 ? "(" : "SQRT(");
        text += "4";
        for (int i = 0; i < depth; ++i)
            if (rng() % 2)
                text += ")";
        EvalChecked(text);
    }
}

} // namespace
