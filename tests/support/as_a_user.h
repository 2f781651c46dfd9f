#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

namespace kelvoran::testing {

constexpr uid_t kNobody = 65534;

// Where the test runs as root, the effective user is `nobody` while this
// lives, so the kernel's permission checks apply as they do to a user;
// otherwise the test's own user is one already.
class AsAUser {
 public:
  AsAUser() : root_(::geteuid() == 0) {
    if (root_) {
      EXPECT_EQ(::setegid(kNobody), 0);
      EXPECT_EQ(::seteuid(kNobody), 0);
    }
  }
  AsAUser(const AsAUser&) = delete;
  AsAUser& operator=(const AsAUser&) = delete;
  ~AsAUser() {
    if (root_) {
      EXPECT_EQ(::seteuid(0), 0);
      EXPECT_EQ(::setegid(0), 0);
    }
  }

 private:
  bool root_;
};

}  // namespace kelvoran::testing
