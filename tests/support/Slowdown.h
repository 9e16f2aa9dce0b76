#pragma once

namespace testsupport {

// How many times slower this build runs than the normal one: 1, or the factor
// the sanitizer runs set in WORDHOST_SLOWDOWN. Only bounds on our own speed
// (how long the form's thread may go without painting) grow by it; the normal
// run keeps every bound as written.
int slowdown();

} // namespace testsupport
