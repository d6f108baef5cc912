#include "base/expr/value_expression.h"
#include "base/types/int_text.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// ---- evaluation state (one for the program) -------------------------------------------

struct VExprState {
    double mResult = 0.0;
    bool mHex = false;
    uint16_t mNodeId = 0;
    bool mRunning = false;
};

VExprState gExpr;

constexpr double kEuler = 2.718281828459045;
constexpr double kPi = 3.141592653589793;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr size_t kMaxIdentifier = 80;
constexpr size_t kInitialStack = 200;
/// Radians beyond which a double no longer carries any phase information.
constexpr double kTrigLossLimit = 9007199254740992.0; // 2^53
constexpr unsigned char kDegreeSign = 0xF8;           // degree sign of the old code page
constexpr double kInt32Low = -2147483649.0;           // exclusive bounds of int32 truncation
constexpr double kInt32High = 2147483648.0;

// ---- tokens ---------------------------------------------------------------------------------

enum class Tok {
    End,
    Number,   // value in mValue
    Constant, // E, PI, $NODEID: value in mValue
    Function, // mFunc
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Caret,
    LParen,
    RParen,
    Degree,
    Minute,
    Second,
    Bad, // unknown identifier or character
};

enum class Func {
    Abs,
    Acos,
    Asin,
    Atan,
    Cos,
    Exp,
    Log,
    Log10,
    Pow10,
    Round,
    Sin,
    Sqr,
    Sqrt,
    Tan,
    Trunc
};

struct Token {
    Tok mKind = Tok::End;
    double mValue = 0.0;
    Func mFunc = Func::Abs;
    int mError = 0; // a lexing error other than syntax (number too large)
};

struct Keyword {
    const char* mName;
    Tok mKind;
    Func mFunc;
};

const Keyword kKeywords[] = {
    {"ABS", Tok::Function, Func::Abs},     {"ACOS", Tok::Function, Func::Acos},
    {"ASIN", Tok::Function, Func::Asin},   {"ATAN", Tok::Function, Func::Atan},
    {"COS", Tok::Function, Func::Cos},     {"EXP", Tok::Function, Func::Exp},
    {"LOG", Tok::Function, Func::Log},     {"LOG10", Tok::Function, Func::Log10},
    {"POW10", Tok::Function, Func::Pow10}, {"ROUND", Tok::Function, Func::Round},
    {"SIN", Tok::Function, Func::Sin},     {"SQR", Tok::Function, Func::Sqr},
    {"SQRT", Tok::Function, Func::Sqrt},   {"TAN", Tok::Function, Func::Tan},
    {"TRUNC", Tok::Function, Func::Trunc}, {"E", Tok::Constant, Func::Abs},
    {"PI", Tok::Constant, Func::Abs},      {"$NODEID", Tok::Constant, Func::Abs},
};

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
unsigned char Upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

/// Reads decimal floating-point text independently of the process locale.
double ParseDecimal(const std::string& s) {
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0))
        return std::strtod(s.c_str(), nullptr);
    return strtod_l(s.c_str(), nullptr, cLocale);
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : mText(text) {
        size_t nul = mText.find('\0');
        if (nul != std::string_view::npos)
            mText = mText.substr(0, nul);
    }

    Token Next() {
        if (mHasPeek) {
            mHasPeek = false;
            return mPeek;
        }
        return Read();
    }
    const Token& Peek() {
        if (!mHasPeek) {
            mPeek = Read();
            mHasPeek = true;
        }
        return mPeek;
    }

private:
    unsigned char At(size_t i) const {
        return i < mText.size() ? static_cast<unsigned char>(mText[i]) : 0;
    }

    Token Read() {
        Token t;
        while (mPos < mText.size() && IsSpace(At(mPos)))
            ++mPos;
        if (mPos >= mText.size()) {
            t.mKind = Tok::End;
            return t;
        }
        unsigned char c = At(mPos);
        if (IsAsciiLetter(c) || c == '$')
            return ReadIdentifier();
        if (c == '0' && (At(mPos + 1) == 'x' || At(mPos + 1) == 'X'))
            return ReadHex();
        if (IsDigit(c) || (c == '.' && IsDigit(At(mPos + 1))))
            return ReadDecimal();
        ++mPos;
        switch (c) {
        case '+':
            t.mKind = Tok::Plus;
            break;
        case '-':
            t.mKind = Tok::Minus;
            break;
        case '*':
            t.mKind = Tok::Star;
            break;
        case '/':
            t.mKind = Tok::Slash;
            break;
        case '%':
            t.mKind = Tok::Percent;
            break;
        case '^':
            t.mKind = Tok::Caret;
            break;
        case '(':
            t.mKind = Tok::LParen;
            break;
        case ')':
            t.mKind = Tok::RParen;
            break;
        case '~':
            t.mKind = Tok::Degree;
            break;
        case '\'':
            t.mKind = Tok::Minute;
            break;
        case '"':
            t.mKind = Tok::Second;
            break;
        default:
            t.mKind = c == kDegreeSign ? Tok::Degree : Tok::Bad;
            break;
        }
        return t;
    }

    Token ReadIdentifier() {
        std::string name;
        while (mPos < mText.size()) {
            unsigned char c = At(mPos);
            if (!(IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '$'))
                break;
            if (name.size() < kMaxIdentifier)
                name.push_back(static_cast<char>(Upper(c)));
            ++mPos;
        }
        Token t;
        t.mKind = Tok::Bad;
        for (const Keyword& k : kKeywords) {
            if (name == k.mName) {
                t.mKind = k.mKind;
                t.mFunc = k.mFunc;
                if (k.mKind == Tok::Constant)
                    t.mValue = name == "E" ? kEuler : name == "PI" ? kPi : gExpr.mNodeId;
                break;
            }
        }
        return t;
    }

    Token ReadHex() {
        Token t;
        mPos += 2; // "0x"
        gExpr.mHex = true;
        uint64_t v = 0;
        size_t start = mPos;
        bool tooLarge = false;
        while (mPos < mText.size() && HexDigitValue(static_cast<char>(At(mPos))) >= 0) {
            v = v * 16 + static_cast<uint64_t>(HexDigitValue(static_cast<char>(At(mPos))));
            if (v > 0xFFFFFFFFu) {
                tooLarge = true;
                v = 0;
            }
            ++mPos;
        }
        if (mPos == start) {
            t.mKind = Tok::Bad;
            return t;
        }
        t.mKind = Tok::Number;
        t.mValue = static_cast<double>(v);
        if (tooLarge)
            t.mError = kExprOverflow;
        return t;
    }

    // A whole number written with a leading 0 and octal digits only ("0600"): octal, as
    // device files write integers; read as an unsigned 32-bit number like hex.
    bool IsOctalInteger() const {
        if (At(mPos) != '0')
            return false;
        size_t e = mPos + 1;
        while (At(e) >= '0' && At(e) <= '7')
            ++e;
        const unsigned char next = At(e);
        return e > mPos + 1 && !IsDigit(next) && next != '.' && next != 'e' && next != 'E';
    }

    Token ReadOctal() {
        Token t;
        t.mKind = Tok::Number;
        uint64_t v = 0;
        while (IsDigit(At(mPos))) {
            v = v * 8 + static_cast<uint64_t>(At(mPos) - '0');
            if (v > 0xFFFFFFFFu) {
                t.mError = kExprOverflow;
                v = 0;
            }
            ++mPos;
        }
        t.mValue = static_cast<double>(v);
        return t;
    }

    Token ReadDecimal() {
        if (IsOctalInteger())
            return ReadOctal();
        size_t start = mPos;
        while (IsDigit(At(mPos)))
            ++mPos;
        if (At(mPos) == '.') {
            ++mPos;
            while (IsDigit(At(mPos)))
                ++mPos;
        }
        if (At(mPos) == 'e' || At(mPos) == 'E') {
            size_t e = mPos + 1;
            if (At(e) == '+' || At(e) == '-')
                ++e;
            if (IsDigit(At(e))) {
                while (IsDigit(At(e)))
                    ++e;
                mPos = e;
            }
        }
        Token t;
        t.mKind = Tok::Number;
        t.mValue = ParseDecimal(std::string(mText.substr(start, mPos - start)));
        if (std::isinf(t.mValue))
            t.mError = kExprOverflow;
        return t;
    }

    std::string_view mText;
    size_t mPos = 0;
    Token mPeek;
    bool mHasPeek = false;
};

// ---- math with error reporting ----------------------------------------------------------

/// Maps the floating-point exception flags raised by a math function (and a non-finite
/// result) to the error codes.
int MathCode(double r) {
    int fe = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    if (fe & FE_INVALID)
        return kExprDomain;
    if (fe & FE_DIVBYZERO)
        return kExprSingularity;
    if (fe & FE_OVERFLOW)
        return kExprOverflow;
    if ((fe & FE_UNDERFLOW) && std::fpclassify(r) != FP_NORMAL)
        return kExprUnderflow;
    if (std::isnan(r))
        return kExprDomain;
    if (std::isinf(r))
        return kExprOverflow;
    return kExprOk;
}

template <class F> int CallMath(F f, double& out) {
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double r = f();
    out = r;
    int code = MathCode(out);
    std::feclearexcept(FE_ALL_EXCEPT);
    return code;
}

int Finite(double r, double& out) {
    if (std::isnan(r))
        return kExprDomain;
    if (std::isinf(r))
        return kExprOverflow;
    out = r;
    return kExprOk;
}

/// Truncates toward zero to a 32-bit integer; a value outside that range is a fault.
int TruncInt32(double x, double& out) {
    if (!(x > kInt32Low && x < kInt32High))
        return kExprFloatFault;
    out = static_cast<double>(static_cast<int32_t>(x));
    return kExprOk;
}

int Trig(double (*f)(double), double deg, double& out) {
    double rad = deg * kDegToRad;
    if (std::fabs(rad) >= kTrigLossLimit)
        return kExprTotalLoss;
    return CallMath([&] { return f(rad); }, out);
}

int ApplyFunction(Func fn, double x, double& out) {
    switch (fn) {
    case Func::Abs:
        out = std::fabs(x);
        return kExprOk;
    case Func::Acos: {
        int c = CallMath([&] { return std::acos(x); }, out);
        out *= kRadToDeg;
        return c;
    }
    case Func::Asin: {
        int c = CallMath([&] { return std::asin(x); }, out);
        out *= kRadToDeg;
        return c;
    }
    case Func::Atan: {
        int c = CallMath([&] { return std::atan(x); }, out);
        out *= kRadToDeg;
        return c;
    }
    case Func::Cos:
        return Trig(static_cast<double (*)(double)>(std::cos), x, out);
    case Func::Sin:
        return Trig(static_cast<double (*)(double)>(std::sin), x, out);
    case Func::Tan:
        return Trig(static_cast<double (*)(double)>(std::tan), x, out);
    case Func::Exp:
        return CallMath([&] { return std::exp(x); }, out);
    case Func::Log:
        return CallMath([&] { return std::log(x); }, out);
    case Func::Log10:
        return CallMath([&] { return std::log10(x); }, out);
    case Func::Pow10: {
        double n = 0;
        if (int c = TruncInt32(x, n))
            return c;
        return CallMath([&] { return std::pow(10.0, n); }, out);
    }
    case Func::Round:
        return TruncInt32(x + 0.5, out);
    case Func::Trunc:
        return TruncInt32(x, out);
    case Func::Sqr:
        return Finite(x * x, out);
    case Func::Sqrt:
        return CallMath([&] { return std::sqrt(x); }, out);
    }
    return kExprSyntax;
}

// ---- parser -----------------------------------------------------------------------------

enum class OpKind { Paren, FuncParen, Neg, Pos, Add, Sub, Mul, Div, Mod, Pow };

struct Op {
    OpKind mKind;
    Func mFunc;
};

int Precedence(OpKind k) {
    switch (k) {
    case OpKind::Add:
    case OpKind::Sub:
        return 1;
    case OpKind::Mul:
    case OpKind::Div:
    case OpKind::Mod:
        return 2;
    case OpKind::Pow:
        return 3;
    case OpKind::Neg:
    case OpKind::Pos:
        return 4;
    default:
        return 0; // parentheses are never reduced by an operator
    }
}

/// Operator-precedence parser over explicit stacks: it accepts exactly the grammar in the
/// header and never recurses, so nesting depth is bounded by the stack limit alone.
class Parser {
public:
    explicit Parser(std::string_view text) : mLex(text) {
        mValues.reserve(kInitialStack);
        mOps.reserve(kInitialStack);
    }

    int Run(double& out) {
        bool expectOperand = true;
        for (;;) {
            Token t = mLex.Next();
            if (t.mError)
                return t.mError;
            if (expectOperand) {
                switch (t.mKind) {
                case Tok::Number:
                case Tok::Constant:
                    if (int c = PushValue(t.mValue))
                        return c;
                    if (int c = AngleSuffix())
                        return c;
                    expectOperand = false;
                    break;
                case Tok::Plus:
                case Tok::Minus:
                    if (int c = PushOp({t.mKind == Tok::Minus ? OpKind::Neg : OpKind::Pos, {}}))
                        return c;
                    break;
                case Tok::LParen:
                    if (int c = PushOp({OpKind::Paren, {}}))
                        return c;
                    break;
                case Tok::Function: {
                    Token p = mLex.Next();
                    if (p.mKind != Tok::LParen)
                        return kExprSyntax;
                    if (int c = PushOp({OpKind::FuncParen, t.mFunc}))
                        return c;
                    break;
                }
                default:
                    return kExprSyntax;
                }
                continue;
            }
            switch (t.mKind) {
            case Tok::Plus:
            case Tok::Minus:
            case Tok::Star:
            case Tok::Slash:
            case Tok::Percent:
            case Tok::Caret: {
                OpKind k = BinaryKind(t.mKind);
                if (int c = ReduceWhile(Precedence(k)))
                    return c;
                if (int c = PushOp({k, {}}))
                    return c;
                expectOperand = true;
                break;
            }
            case Tok::RParen: {
                if (int c = ReduceWhile(1))
                    return c;
                if (mOps.empty())
                    return kExprSyntax;
                Op open = mOps.back();
                mOps.pop_back();
                if (open.mKind == OpKind::FuncParen) {
                    double r = 0;
                    if (int c = ApplyFunction(open.mFunc, mValues.back(), r))
                        return c;
                    mValues.back() = r;
                }
                if (int c = AngleSuffix())
                    return c;
                break;
            }
            case Tok::End: {
                if (int c = ReduceWhile(1))
                    return c;
                if (!mOps.empty() || mValues.size() != 1)
                    return kExprSyntax;
                out = mValues.back();
                return kExprOk;
            }
            default:
                return kExprSyntax; // operand after operand, '(' after a term, marks
            }
        }
    }

private:
    static OpKind BinaryKind(Tok t) {
        switch (t) {
        case Tok::Plus:
            return OpKind::Add;
        case Tok::Minus:
            return OpKind::Sub;
        case Tok::Star:
            return OpKind::Mul;
        case Tok::Slash:
            return OpKind::Div;
        case Tok::Percent:
            return OpKind::Mod;
        default:
            return OpKind::Pow;
        }
    }

    int PushValue(double v) {
        if (mValues.size() >= kExprMaxStackEntries)
            return kExprSyntax;
        mValues.push_back(v);
        return kExprOk;
    }
    int PushOp(Op op) {
        if (mOps.size() >= kExprMaxStackEntries)
            return kExprSyntax;
        mOps.push_back(op);
        return kExprOk;
    }

    /// Angle notation directly after a primary term: a~ ; a~b' ; a~b'c" ; b' ; b'c" ; c".
    /// The primary is on the value stack; the elements after it must be plain numbers.
    int AngleSuffix() {
        Tok k = mLex.Peek().mKind;
        if (k != Tok::Degree && k != Tok::Minute && k != Tok::Second)
            return kExprOk;
        mLex.Next();
        double first = mValues.back();
        double value = 0;
        if (k == Tok::Second) {
            value = first / 3600.0;
        } else if (k == Tok::Minute) {
            value = first / 60.0;
            if (int c = OptionalElement(Tok::Second, 3600.0, value))
                return c;
        } else {
            value = first;
            bool had = false;
            if (int c = OptionalElement(Tok::Minute, 60.0, value, &had))
                return c;
            if (had)
                if (int c = OptionalElement(Tok::Second, 3600.0, value))
                    return c;
        }
        return Finite(value, mValues.back());
    }

    /// When a number follows, it must carry `mark`; adds number / divisor to value.
    int OptionalElement(Tok mark, double divisor, double& value, bool* had = nullptr) {
        if (mLex.Peek().mKind != Tok::Number)
            return kExprOk;
        Token n = mLex.Next();
        if (n.mError)
            return n.mError;
        if (mLex.Next().mKind != mark)
            return kExprSyntax;
        value += n.mValue / divisor;
        if (had)
            *had = true;
        return kExprOk;
    }

    /// Reduces the operators on top of the stack whose precedence is at least `prec`.
    int ReduceWhile(int prec) {
        while (!mOps.empty() && Precedence(mOps.back().mKind) >= prec &&
               Precedence(mOps.back().mKind) > 0) {
            Op op = mOps.back();
            mOps.pop_back();
            if (int c = Apply(op.mKind))
                return c;
        }
        return kExprOk;
    }

    int Apply(OpKind k) {
        if (k == OpKind::Neg || k == OpKind::Pos) {
            if (mValues.empty())
                return kExprSyntax;
            if (k == OpKind::Neg)
                mValues.back() = -mValues.back();
            return kExprOk;
        }
        if (mValues.size() < 2)
            return kExprSyntax;
        double b = mValues.back();
        mValues.pop_back();
        double a = mValues.back();
        double& r = mValues.back();
        switch (k) {
        case OpKind::Add:
            return Finite(a + b, r);
        case OpKind::Sub:
            return Finite(a - b, r);
        case OpKind::Mul:
            return Finite(a * b, r);
        case OpKind::Div:
            if (b == 0.0)
                return kExprDivByZero;
            return Finite(a / b, r);
        case OpKind::Mod:
            return CallMath([&] { return std::fmod(a, b); }, r);
        case OpKind::Pow:
            return CallMath([&] { return std::pow(a, b); }, r);
        default:
            return kExprSyntax;
        }
    }

    Lexer mLex;
    std::vector<double> mValues;
    std::vector<Op> mOps;
};

/// Keeps the running flag set for the lifetime of one evaluation.
struct RunningScope {
    RunningScope() { gExpr.mRunning = true; }
    ~RunningScope() { gExpr.mRunning = false; }
};

} // namespace

int EvaluateExpression(std::string_view text, double& result) {
    gExpr.mResult = 0.0;
    gExpr.mHex = false;
    result = 0.0;
    int code;
    double value = 0.0;
    {
        RunningScope running;
        Parser parser(text);
        code = parser.Run(value);
    }
    if (code != kExprOk)
        return code;
    if (value == 0.0)
        value = 0.0; // no negative zero
    gExpr.mResult = value;
    result = value;
    return kExprOk;
}

void SetExpressionNodeId(uint16_t nodeId) {
    gExpr.mNodeId = nodeId;
}

uint16_t GetExpressionNodeId() {
    return gExpr.mNodeId;
}

bool GetExpressionHexFlag() {
    return gExpr.mHex;
}

double GetExpressionResult() {
    return gExpr.mResult;
}

bool IsExpressionRunning() {
    return gExpr.mRunning;
}
