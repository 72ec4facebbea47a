// Every form of the installed Lazarus sources builds without a crash;
// errors (classes this library lacks) are allowed and collected.
#include "forms_test_app.h"

#include "tests/pasparse/LazarusForms.h"

#include <gtest/gtest.h>

namespace {

TEST(LazarusForms, EveryFormBuildsWithoutCrash)
{
    FormsTestApp();
    const auto files = lazarusforms::FormFiles();
    ASSERT_FALSE(files.empty()) << "the Lazarus sources (lazarus-src-2.2) are not installed";
    std::size_t built = 0;
    for (const auto &path : files) {
        SCOPED_TRACE(path.string());
        const std::string bytes = lazarusforms::ReadBytes(path);
        forms::TFormBuildOptions options;
        options.StopOnError = false;
        forms::TFormBuildResult r = forms::BuildFormFromData(QByteArray::fromStdString(bytes), nullptr, options);
        if (r.Form) {
            ++built;
            r.Form->Show();
            QApplication::processEvents();
            delete r.Form;
        }
    }
    // Every form parses; classes this library lacks are errors, and the
    // rest of the form is still built.
    EXPECT_EQ(built, files.size());
}

} // namespace
