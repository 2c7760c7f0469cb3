// placeholder so that the skeleton links; removed when the foundation lands
#include "system/qexport.h"
QEXPORT int qPlaceholder = 0;
