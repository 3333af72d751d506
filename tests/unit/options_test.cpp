// The one walk over the command-line options, which the option pass and the refusal to
// write over an input share.

#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendrix {
namespace {

using Args = std::vector<std::string>;

// Each use as its letter ('?' for an unknown one) and its values.
std::vector<std::string> walk(const Args& args) {
    std::vector<std::string> out;
    for (const OptionUse& use : read_options(args)) {
        std::string text(1, use.option != nullptr ? use.option->letter : '?');
        for (const std::string& value : use.values)
            text += " " + value;
        out.push_back(text);
    }
    return out;
}

TEST(Options, ValuesAreNeverTakenAsOptionsAndPlainWordsAreSkipped) {
    EXPECT_EQ(walk({"/e", "/V", "word", "/list", "/", "/X", "/i", "/H", "B", "/v"}),
              (std::vector<std::string>{"E /V", "L", "?", "?", "I /H B", "V"}));
    EXPECT_EQ(walk({"/I", "NAME"}), (std::vector<std::string>{"I NAME"}))
        << "a command line that ends early gives the values there are";
    EXPECT_EQ(walk({}), (std::vector<std::string>{}));
}

TEST(Options, TemplateNamesAreTheValuesOfTheHOptionsThatThePassWillApply) {
    const Args args = {"/H", "a.rom", "/i", "/H", "b.rom", "/h", "c.rom", "/E", "/H", "/H"};
    EXPECT_EQ(template_names(read_options(args)), (std::vector<std::string>{"a.rom", "c.rom"}));
}

} // namespace
} // namespace quendrix
