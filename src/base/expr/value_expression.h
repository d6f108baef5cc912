#pragma once
// Evaluator of value expressions in device description files, such as
// "$NODEID+0x180" or "10~30'" (an angle of 10 degrees 30 minutes).
//
// Grammar, loosest binding first: binary + and - ; * / % ; ^ (left-associative) ;
// unary + and - ; angles and primary terms. Primary terms are numbers (decimal
// floating point, 0x hexadecimal, or octal for a whole number with a leading 0 such as
// "0600"), E, PI, $NODEID, a parenthesised expression and
// a function applied to a parenthesised expression: ABS ACOS ASIN ATAN COS EXP LOG
// LOG10 POW10 ROUND SIN SQR SQRT TAN TRUNC (trigonometry in degrees). Names are
// case-insensitive.
//
// The evaluator keeps one state for the program and is not re-entrant.

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Result codes of EvaluateExpression.
enum VExprCode : int {
    kExprOk = 0,          ///< success
    kExprDomain = 1,      ///< argument outside the domain of a math function
    kExprSingularity = 2, ///< pole of a math function (log 0, 0 to a negative power)
    kExprOverflow = 3,    ///< result too large (also a number too large to read)
    kExprUnderflow = 4,   ///< result of a math function too small to represent
    kExprTotalLoss = 5,   ///< trigonometric argument so large that no precision is left
    kExprPartialLoss = 6, ///< partial loss of precision (not produced on this platform)
    kExprSyntax = 7,      ///< syntax error, unknown name, or nesting too deep
    kExprDivByZero = 8,   ///< division by zero
    kExprFloatFault = 9,  ///< floating-point fault (a value that cannot become an integer)
};

/// Most entries the parser's stacks may hold; deeper nesting is a syntax error.
constexpr size_t kExprMaxStackEntries = 10000;

/// Evaluates `text`. Returns kExprOk with the value in `result`, else an error code with
/// `result` set to 0. The text ends at its end or at a NUL character. Clears the hex flag
/// first; it is set when the text holds a number written with "0x".
int EvaluateExpression(std::string_view text, double& result);

/// Sets the node id that "$NODEID" stands for in the following evaluations.
void SetExpressionNodeId(uint16_t nodeId);
/// The node id that "$NODEID" stands for.
uint16_t GetExpressionNodeId();
/// True when the last evaluation read a number written with "0x" or "0X".
bool GetExpressionHexFlag();
/// The value of the last successful evaluation (0 after a failed one).
double GetExpressionResult();
/// True while an evaluation runs.
bool IsExpressionRunning();
