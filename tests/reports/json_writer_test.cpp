// JSON for values no design gives today but the writer must still take:
// quotes, backslashes and control characters in texts, numbers without a
// JSON form, empty objects and arrays.
#include "reports/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvoran {
namespace {

TEST(JsonWriter, WritesValidJsonForUnusualValues) {
  JsonWriter json;
  json.BeginObject();
  json.String("text", "a \"quoted\" back\\slash,\ttab, line\nbreak, bell\x07 and \xce\xbc");
  json.Number("infinite", std::numeric_limits<float>::infinity());
  json.Number("not a number", std::numeric_limits<float>::quiet_NaN());
  json.Number("tiny", 1e-45f);
  json.Number("negative zero", -0.0f);
  json.BeginArray("empty");
  json.EndArray();
  json.BeginObject("nothing");
  json.EndObject();
  json.BeginArray("list");
  json.Integer({}, -3);
  json.Boolean({}, false);
  json.EndArray();
  json.EndObject();
  EXPECT_EQ(json.Finish(),
            "{\n"
            "  \"text\": \"a \\\"quoted\\\" back\\\\slash,\\u0009tab, line\\u000abreak, "
            "bell\\u0007 and \xce\xbc\",\n"
            "  \"infinite\": null,\n"
            "  \"not a number\": null,\n"
            "  \"tiny\": 1e-45,\n"
            "  \"negative zero\": -0,\n"
            "  \"empty\": [],\n"
            "  \"nothing\": {},\n"
            "  \"list\": [\n"
            "    -3,\n"
            "    false\n"
            "  ]\n"
            "}\n");
}

}  // namespace
}  // namespace kelvoran
