// The lookups of the program's built-in pointers and icon by resource number.
#include "app/ProgramArt.h"

namespace app {

const platform::CursorImage* loadCursorResource(int number)
{
    switch (number) {
    case arrowPointerResource:
        return &arrowPointerImage();
    case handPointerResource:
        return &handPointerImage();
    default:
        return nullptr;
    }
}

const platform::IconImage* loadIconResource(int number)
{
    return number == iconResource ? &programIconImage() : nullptr;
}

} // namespace app
