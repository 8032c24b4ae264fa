// The names the test list and CTest show: every case named by what it is,
// and short enough to read in a list of tests.
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t kNameMax = 120;

// A CTest name is the suite, ".", and the test (parameterised ones with
// their instance and case names in both).
TEST(TestNamesTest, NoTestNameIsLongerThan120Characters) {
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < tests.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      EXPECT_LE(name.size(), kNameMax) << name;
    }
  }
}

}  // namespace
