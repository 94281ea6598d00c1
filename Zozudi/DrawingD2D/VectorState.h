#pragma once

namespace Drawing::Windows {

// Qt's drawing code picks AVX routines at run time, and some return with the upper halves of the vector
// registers still in use. Our own code is plain SSE: while that state lasts, every scalar conversion or
// arithmetic result that merges into a register waits on the register's old contents, which chains
// independent loop iterations together (a chart's samples took twice as long to map). Called before such code
// runs after Qt's, this ends the state; it costs a cycle, and nothing on a processor without AVX.
void ClearUpperVectorState();

} // namespace Drawing::Windows
