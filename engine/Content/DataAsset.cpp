/*
 * Gives assets without designer-set fields a Load that reads nothing.
 */
#include "engine/Content/DataAsset.h"

namespace engine {

void DataAsset::Load(FieldReader&) {}

}  // namespace engine
