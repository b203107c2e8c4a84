#pragma once
// A test's picture against its reference in tests/fixtures, through the one picture helper:
// a failure names the reference, the picture seen and the differences, or, for a missing
// reference, the command that makes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontends/common/picture_compare.h"

namespace support {

template <typename Picture>
void expect_picture(const Picture& seen, const std::string& fixture) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path reference = std::filesystem::path(TOLVA_FIXTURES) / fixture;
  const std::string remake = "TOLVA_UPDATE_GOLDEN=1 ctest --test-dir BUILD -R '^" +
                             std::string(test->test_suite_name()) + "." + test->name() + "$'";
  const frontends::PictureCheck check =
      frontends::check_picture(seen, reference, reference.parent_path(), remake);
  if (!check.passed()) ADD_FAILURE() << check.message;
}

}  // namespace support
