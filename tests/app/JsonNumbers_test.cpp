// The data files' number reader: what it takes, and the words a reader logs
// for what it refuses, so that a number too large is never called none.
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "app/JsonNumbers.h"

namespace {

// Each row's JSON goes through both readers. The two problem functions return null for a value
// that is taken and a fixed phrase for one that is refused.
TEST(JsonNumbersTest, ARefusedValueIsNamedForWhatIsWrongWithIt) {
    struct Row {
        const char* json;
        const char* floatProblem;  // null: taken
        const char* vec3Problem;
    };
    // Kept in a named string because a row stores only the pointer from c_str(), which must stay
    // valid through the loop.
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    // The largest float is about 3.4028e38, so 3.4e38 is taken and 3.5e38 is not. A vector needs
    // at least three elements and ignores those after the third. A wrong type is reported before a
    // range problem: [1, "2", 1e39] is not three numbers, although its last element is also too
    // large.
    const Row rows[] = {
        {"0", nullptr, "is not three numbers"},
        {"-7", nullptr, "is not three numbers"},
        {"3.4e38", nullptr, "is not three numbers"},
        {"-3.4e38", nullptr, "is not three numbers"},
        {"3.5e38", "is beyond the range of a float", "is not three numbers"},
        {"-1e39", "is beyond the range of a float", "is not three numbers"},
        {"1e300", "is beyond the range of a float", "is not three numbers"},
        {"18446744073709551615", nullptr, "is not three numbers"},
        {"\"thick\"", "is not a number", "is not three numbers"},
        {"true", "is not a number", "is not three numbers"},
        {"null", "is not a number", "is not three numbers"},
        {"{}", "is not a number", "is not three numbers"},
        {deep.c_str(), "is not a number", "is not three numbers"},
        {"[1, 2, 3]", "is not a number", nullptr},
        {"[1, 2, 3, \"extra\"]", "is not a number", nullptr},
        {"[1, 2]", "is not a number", "is not three numbers"},
        {"[1, \"2\", 1e39]", "is not a number", "is not three numbers"},
        {"[1, 2, 1e39]", "is not a number", "holds a number beyond the range of a float"},
        {"[-1e300, 2, 3]", "is not a number", "holds a number beyond the range of a float"},
    };
    for (const Row& r : rows) {
        // Cut to 40 characters because the nested row is 2000 long.
        SCOPED_TRACE(std::string(r.json).substr(0, 40));
        rapidjson::Document doc;
        // The iterative parser keeps its nesting on the heap instead of the call stack.
        doc.Parse<rapidjson::kParseIterativeFlag>(r.json);
        ASSERT_FALSE(doc.HasParseError());
        const char* floatProblem = JsonFloatProblem(doc);
        const char* vec3Problem = JsonVec3Problem(doc);
        // Null becomes an empty string so that the texts are compared, not the pointers.
        EXPECT_EQ(floatProblem ? std::string(floatProblem) : "", r.floatProblem ? r.floatProblem : "");
        EXPECT_EQ(vec3Problem ? std::string(vec3Problem) : "", r.vec3Problem ? r.vec3Problem : "");
        // A problem is named exactly when the value is refused.
        float number = 0.0f;
        glm::vec3 vector(0.0f);
        EXPECT_EQ(JsonToFloat(doc, number), floatProblem == nullptr);
        EXPECT_EQ(JsonToVec3(doc, vector), vec3Problem == nullptr);
    }
}

}  // namespace
