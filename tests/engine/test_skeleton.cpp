// placeholder suite
#include "qtestutil.h"
TEST(Skeleton, Builds) { SUCCEED(); }
