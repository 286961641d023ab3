// The matrix stacks and the calls that change them. Every product, rotation and projection is
// formed in the precision and operation order the desktop's GL and GLU use, so that vertices
// land on the same pixels.

#include <GL/glu.h>

#include <cmath>
#include <numbers>

#include "Calls.h"
#include "Layer.h"

namespace gllayer {

// Keeps the model-view, projection and texture stacks in Layer.Stacks and applies the matrix calls
// to the top of the one that State.MatrixMode selects. Matrices are column-major: element (row,
// column) is m[column * 4 + row], so a translation sits in m[12] to m[14]. Calls that change a top
// matrix mark DirtyTransform and draw nothing; the next glBegin rebuilds the products and compares
// them. The GLU calls build their matrix and pass it to glMultMatrixf, which does the block check
// and the marking for them.
const TMatrix Identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// The product is built in a separate matrix, so a caller may assign it back to one of the
// operands, as MultiplyCurrent does. The order of the sums affects the rounding and so should stay
// as it is.
TMatrix Multiply(const TMatrix& a, const TMatrix& b)
{
    TMatrix p;
    const auto A = [&a](int row, int column) { return a.m[column * 4 + row]; };
    const auto B = [&b](int row, int column) { return b.m[column * 4 + row]; };
    for (int i = 0; i < 4; ++i) {
        const GLfloat ai0 = A(i, 0), ai1 = A(i, 1), ai2 = A(i, 2), ai3 = A(i, 3);
        for (int j = 0; j < 4; ++j)
            p.m[j * 4 + i] = ai0 * B(0, j) + ai1 * B(1, j) + ai2 * B(2, j) + ai3 * B(3, j);
    }
    return p;
}

// in and out must be different arrays: out[0] is written before in[0] is read for the next row.
void TransformPoint(const TMatrix& matrix, const GLfloat (&in)[4], GLfloat (&out)[4])
{
    const GLfloat* m = matrix.m;
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

void NormalMatrix(const TMatrix& matrix, GLfloat (&out)[9])
{
    const auto M = [&matrix](int row, int column) { return matrix.m[column * 4 + row]; };
    // Cofactors of the upper 3x3; the inverse is their transpose over the determinant, so the
    // inverse's transpose is the cofactors themselves over it.
    GLfloat cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Taking the next two rows and columns cyclically gives each cofactor its sign without
            // a separate factor. Row 0, column 1 yields M(1,2) * M(2,0) - M(1,0) * M(2,2), which
            // is already negated.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = M(r0, c0) * M(r1, c1) - M(r0, c1) * M(r1, c0);
        }
    const GLfloat determinant = M(0, 0) * cofactor[0][0] + M(0, 1) * cofactor[0][1] +
                                M(0, 2) * cofactor[0][2];
    // A matrix that cannot be inverted, such as one scaled by 0 on an axis, gives an all-zero
    // result instead of a division by zero. A scale of (2, 1, 1) has cofactors 1, 2, 2 on the
    // diagonal and determinant 2, so the result is 0.5, 1, 1.
    const GLfloat inverse = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[column * 3 + row] = cofactor[row][column] * inverse;
}

// Any mode other than projection or texture means model-view. The reference points into a vector,
// so it must not be kept across a push on that stack.
TMatrix& Top(GLenum mode)
{
    const int index = mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0;
    return Layer.Stacks[index].back();
}

TMatrix& CurrentMatrix() { return Top(Layer.State.MatrixMode); }

namespace {

// Depths as the desktop's GL allows them.
constexpr std::size_t MaxStackDepth[3] = {32, 32, 10};

std::vector<TMatrix>& CurrentStack()
{
    const GLenum mode = Layer.State.MatrixMode;
    return Layer.Stacks[mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0];
}

// The numbering must agree with Top, CurrentStack and the order of MaxStackDepth.
std::size_t CurrentStackIndex()
{
    const GLenum mode = Layer.State.MatrixMode;
    return mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0;
}

// One flag serves all three stacks, because the transform part is built from all of them.
void MatrixChanged() { Touch(DirtyTransform); }

// The new matrix goes on the right, so the latest call acts on a vertex first: after
// glTranslatef(5, 0, 0) and glScalef(2, 2, 2), x = 1 becomes 2 and then 7.
void MultiplyCurrent(const TMatrix& by)
{
    TMatrix& top = CurrentMatrix();
    top = Multiply(top, by);
    MatrixChanged();
}

}  // namespace

}

using namespace gllayer;

void glMatrixMode(GLenum mode)
{
    FUNK_GL_HEARD(false, glMatrixMode(mode), .Name("glMatrixMode").Enum("mode", mode))
    if (InsideBegin())
        return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    // Nothing is marked as changed: this only selects which stack later calls work on.
    Layer.State.MatrixMode = mode;
}

void glLoadIdentity()
{
    FUNK_GL_HEARD(false, glLoadIdentity(), .Name("glLoadIdentity"))
    if (InsideBegin())
        return;
    CurrentMatrix() = Identity;
    MatrixChanged();
}

void glLoadMatrixf(const GLfloat* m)
{
    FUNK_GL_HEARD(false, glLoadMatrixf(m), .Name("glLoadMatrixf").Floats("m", m, 16))
    if (InsideBegin())
        return;
    TMatrix& top = CurrentMatrix();
    for (int i = 0; i < 16; ++i)
        top.m[i] = m[i];
    MatrixChanged();
}

void glMultMatrixf(const GLfloat* m)
{
    FUNK_GL_HEARD(false, glMultMatrixf(m), .Name("glMultMatrixf").Floats("m", m, 16))
    if (InsideBegin())
        return;
    TMatrix by;
    for (int i = 0; i < 16; ++i)
        by.m[i] = m[i];
    MultiplyCurrent(by);
}

void glPushMatrix()
{
    FUNK_GL_HEARD(false, glPushMatrix(), .Name("glPushMatrix"))
    if (InsideBegin())
        return;
    std::vector<TMatrix>& stack = CurrentStack();
    // The size includes the matrix the stack starts with, so a limit of 32 allows 31 pushes, and
    // the texture stack's 10 allows 9.
    if (stack.size() >= MaxStackDepth[CurrentStackIndex()]) {
        SetError(GL_STACK_OVERFLOW);
        return;
    }
    // The new top equals the old one, so the transform has not changed and needs no marking.
    stack.push_back(stack.back());
}

void glPopMatrix()
{
    FUNK_GL_HEARD(false, glPopMatrix(), .Name("glPopMatrix"))
    if (InsideBegin())
        return;
    std::vector<TMatrix>& stack = CurrentStack();
    // The last matrix stays, which keeps back() valid in Top.
    if (stack.size() <= 1) {
        SetError(GL_STACK_UNDERFLOW);
        return;
    }
    stack.pop_back();
    // If the restored matrix gives the same transform as the batch's, the comparison at glBegin
    // finds it equal and the batch goes on.
    MatrixChanged();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    FUNK_GL_HEARD(false, glTranslatef(x, y, z),
                  .Name("glTranslatef").Float("x", x).Float("y", y).Float("z", z))
    if (InsideBegin())
        return;
    GLfloat* m = CurrentMatrix().m;
    // The product with a translation changes only the last column, and each row reads its own old
    // value before writing it, so it can be done in place. After glScalef(2, 2, 2), moving x by 1
    // adds 2 to m[12].
    for (int row = 0; row < 4; ++row)
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    MatrixChanged();
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    FUNK_GL_HEARD(false, glScalef(x, y, z),
                  .Name("glScalef").Float("x", x).Float("y", y).Float("z", z))
    if (InsideBegin())
        return;
    GLfloat* m = CurrentMatrix().m;
    // A scale on the right only multiplies the first three columns; the translation in the fourth
    // is untouched.
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
    MatrixChanged();
}

// A rotation about a coordinate axis is built exactly (sine and cosine in their places, no
// products of the axis); any other axis is normalised first. An axis too short to have a
// direction rotates nothing.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    FUNK_GL_HEARD(
        false, glRotatef(angle, x, y, z),
        .Name("glRotatef").Float("angle", angle).Float("x", x).Float("y", y).Float("z", z))
    if (InsideBegin() || angle == 0.0f)
        return;
    // The angle is in degrees. The sine and cosine are worked out in double and rounded to single
    // once, at the end.
    const GLfloat s = static_cast<GLfloat>(std::sin(angle * std::numbers::pi / 180.0));
    const GLfloat c = static_cast<GLfloat>(std::cos(angle * std::numbers::pi / 180.0));
    TMatrix r = Identity;
    const auto M = [&r](int row, int column) -> GLfloat& { return r.m[column * 4 + row]; };
    // One bit per non-zero component: 1, 2 and 4 mean x, y or z alone. Any mixture, and also 0 for
    // a zero axis, goes to the general branch.
    const int axis = (x != 0.0f) + 2 * (y != 0.0f) + 4 * (z != 0.0f);
    if (axis == 1) {
        M(1, 1) = c;
        M(2, 2) = c;
        // On a single axis only the sign of the component matters, not its size; a negative one
        // swaps the signs of the sines, which turns the other way.
        M(1, 2) = x < 0 ? s : -s;
        M(2, 1) = x < 0 ? -s : s;
    } else if (axis == 2) {
        M(0, 0) = c;
        M(2, 2) = c;
        M(0, 2) = y < 0 ? -s : s;
        M(2, 0) = y < 0 ? s : -s;
    } else if (axis == 4) {
        // With 90 degrees about +z, M(0,1) is -1 and M(1,0) is 1, so the x axis turns onto the y
        // axis.
        M(0, 0) = c;
        M(1, 1) = c;
        M(0, 1) = z < 0 ? s : -s;
        M(1, 0) = z < 0 ? -s : s;
    } else {
        const GLfloat length = std::sqrt(x * x + y * y + z * z);
        // Returns before the multiplication, so the matrix and the dirty flags stay as they were.
        // The zero axis ends here too, before its length could be a divisor.
        if (length <= 1.0e-4f)
            return;
        x /= length;
        y /= length;
        z /= length;
        const GLfloat xx = x * x, yy = y * y, zz = z * z;
        const GLfloat xy = x * y, yz = y * z, zx = z * x;
        const GLfloat xs = x * s, ys = y * s, zs = z * s;
        const GLfloat oneMinusC = 1.0f - c;
        // The usual axis-and-angle formula for a unit axis. For 120 degrees about (1, 1, 1), 1 - c
        // is 1.5 and each squared component 1/3, so the diagonal is 0.5 - 0.5 = 0, and the
        // rotation carries x to y, y to z and z to x, up to rounding.
        M(0, 0) = (oneMinusC * xx) + c;
        M(0, 1) = (oneMinusC * xy) - zs;
        M(0, 2) = (oneMinusC * zx) + ys;
        M(1, 0) = (oneMinusC * xy) + zs;
        M(1, 1) = (oneMinusC * yy) + c;
        M(1, 2) = (oneMinusC * yz) - xs;
        M(2, 0) = (oneMinusC * zx) - ys;
        M(2, 1) = (oneMinusC * yz) + xs;
        M(2, 2) = (oneMinusC * zz) + c;
    }
    MultiplyCurrent(r);
}

// The bounds are taken to single floats first and the matrix is formed from them.
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar)
{
    FUNK_GL_HEARD(false, glOrtho(left, right, bottom, top, zNear, zFar),
                  .Name("glOrtho")
                      .Double("left", left)
                      .Double("right", right)
                      .Double("bottom", bottom)
                      .Double("top", top)
                      .Double("zNear", zNear)
                      .Double("zFar", zFar))
    if (InsideBegin())
        return;
    const GLfloat l = static_cast<GLfloat>(left), r = static_cast<GLfloat>(right);
    const GLfloat b = static_cast<GLfloat>(bottom), t = static_cast<GLfloat>(top);
    const GLfloat n = static_cast<GLfloat>(zNear), f = static_cast<GLfloat>(zFar);
    // Tested after the narrowing, because different doubles can become the same float: 100000000
    // and 100000001 do, and would make the divisor 0.
    if (l == r || b == t || n == f) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    TMatrix o = Identity;
    // For left 0 and right 640 the scale is 0.003125 and the offset -1, so x = 0 lands on -1 and x
    // = 640 on 1.
    o.m[0] = 2.0f / (r - l);
    o.m[12] = -(r + l) / (r - l);
    o.m[5] = 2.0f / (t - b);
    o.m[13] = -(t + b) / (t - b);
    // Negative because the eye looks along -z: z = -zNear maps to -1 and z = -zFar to 1.
    o.m[10] = -2.0f / (f - n);
    o.m[14] = -(f + n) / (f - n);
    MultiplyCurrent(o);
}

// Formed in double, as GLU does, and multiplied on as single floats.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const double radians = fovy / 2 * 3.14159265358979323846 / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // Each of these would end up as a divisor. The call then leaves the matrix alone and records
    // no error.
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With fovy 90 the half angle is 45 degrees and the cotangent 1; an aspect of 2 then gives 0.5
    // here.
    p[0] = cotangent / aspect;
    p[5] = cotangent;
    p[10] = -(zFar + zNear) / deltaZ;
    // With zNear 1 and zFar 3 this is -2 and p[14] is -3. A point at z = -1 gets depth -1 over w
    // 1, and one at z = -3 gets 3 over 3, so the range maps to -1 to 1.
    p[11] = -1;
    // Puts -z into w, so the later division by w makes distant things smaller; p[15] is 0 so that
    // nothing else adds to it.
    p[14] = -2 * zNear * zFar / deltaZ;
    p[15] = 0;
    GLfloat single[16];
    for (int i = 0; i < 16; ++i)
        single[i] = static_cast<GLfloat>(p[i]);
    // GLU multiplies its matrix on in double: that is the call a tracer sees.
    if (CallRecorderBuilt && CallMode != ECallMode::Off) [[unlikely]]
        return Heard(
            false, [&] { glMultMatrixf(single); },
            [&](TCallText& call, const auto&) { call.Name("glMultMatrixd").Doubles("m", p, 16); });
    glMultMatrixf(single);
}

namespace {

// A zero vector is left as it is, which avoids dividing by zero.
void Normalise(GLfloat (&v)[3])
{
    const GLfloat length = static_cast<GLfloat>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    if (length == 0.0f)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

// out must not be one of the inputs, since out[0] is written before a[0] and b[0] are last read.
void Cross(const GLfloat (&a)[3], const GLfloat (&b)[3], GLfloat (&out)[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// In single floats, as GLU does; the eye's translation is multiplied on after the rotation.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    // Subtracted in double and only then narrowed, which keeps small differences between large
    // coordinates.
    GLfloat forward[3] = {static_cast<GLfloat>(centerX - eyeX),
                          static_cast<GLfloat>(centerY - eyeY),
                          static_cast<GLfloat>(centerZ - eyeZ)};
    GLfloat up[3] = {static_cast<GLfloat>(upX), static_cast<GLfloat>(upY),
                     static_cast<GLfloat>(upZ)};
    Normalise(forward);
    GLfloat side[3];
    Cross(forward, up, side);
    Normalise(side);
    // Replaces the caller's up with one square to both other axes. It needs no normalising, being
    // the product of two perpendicular unit vectors. If up was parallel to the view direction,
    // side is zero and so is this.
    Cross(side, forward, up);
    GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The axes become the rows of the matrix. With the eye at (0, 0, 5), the centre at the origin
    // and up along y, side is (1, 0, 0) and forward (0, 0, -1), which gives the identity.
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = side[i];
        m[i * 4 + 1] = up[i];
        m[i * 4 + 2] = -forward[i];
    }
    // The rotation is multiplied on first so that the translation acts on points first, bringing
    // the eye to the origin before the turn.
    glMultMatrixf(m);
    const auto translate = [&] {
        glTranslatef(static_cast<GLfloat>(-eyeX), static_cast<GLfloat>(-eyeY),
                     static_cast<GLfloat>(-eyeZ));
    };
    // GLU translates in double: that is the call a tracer sees.
    if (CallRecorderBuilt && CallMode != ECallMode::Off) [[unlikely]]
        return Heard(false, translate, [&](TCallText& call, const auto&) {
            call.Name("glTranslated").Double("x", -eyeX).Double("y", -eyeY).Double("z", -eyeZ);
        });
    translate();
}
