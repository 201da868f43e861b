#pragma once
// CSS selector text into the token list that the element matcher evaluates.

#include <QString>

#include "svg/values/svgtypes.h"

namespace mevane {

// Raises ESVGException "Invalid selector: %s" for an attribute test whose
// name is followed by neither "]", "=" nor a two-character operator.
//
// A combinator is one token that carries the name after it: a blank gives
// sttHasDescendant, ">" sttHasChild, "+" sttHasFollower. When what follows a
// combinator is not a plain name (".b", "#b", "[b]", ":b"), the combinator
// token carries an empty value and the compound's own tokens follow it.
TSVGSelectorTokens TokenizeSelector(const QString& Selector);

}  // namespace mevane
