// qQuaternion: a rotation quaternion of four doubles with conversions to and from rotation
// matrices, angle/axis and axis triples, the quaternion algebra and slerp/squad interpolation.
// It belongs to the debug library only; the release library has no trace of it.
#ifndef QQUATERNION_H
#define QQUATERNION_H

#ifdef _DEBUG

#include "math/qmatrix44.h"
#include "math/qvector3.h"
#include "system/qexport.h"

class QEXPORT qQuaternion
{
public:
    double w; // scalar part
    double x; // vector part
    double y;
    double z;

    qQuaternion(double fw = 1.0, double fx = 0.0, double fy = 0.0, double fz = 0.0);
    qQuaternion(const qQuaternion& q);
    qQuaternion& operator=(const qQuaternion& q);

    // Conversions. The rotation matrix is in the column-vector form (m(0,1) = 2xy - 2wz), the
    // transpose of what qMatrix44::RotateX/Y/Z build for the same angle.
    void FromRotationMatrix(const qMatrix44& m);
    void ToRotationMatrix(qMatrix44& m) const; // upper-left 3x3 only
    void FromAngleAxis(const double& angle, const qVector3& axis);
    void ToAngleAxis(double& angle, qVector3& axis) const;
    void FromAxes(const qVector3* axes); // three vectors, the columns of the rotation
    void ToAxes(qVector3* axes) const;

    // Algebra
    qQuaternion operator+(const qQuaternion& q) const;
    qQuaternion operator-(const qQuaternion& q) const;
    qQuaternion operator-() const;
    qQuaternion operator*(const qQuaternion& q) const; // Hamilton product this x q
    qQuaternion operator*(double s) const;
    double      Dot(const qQuaternion& q) const;
    double      Norm() const; // squared length
    qQuaternion Inverse() const;
    qQuaternion UnitInverse() const; // the conjugate
    qQuaternion Exp() const;
    qQuaternion Log() const;
    qVector3    operator*(const qVector3& v) const; // v times ToRotationMatrix, as a row vector
    bool        operator==(const qQuaternion& q) const;

    // Interpolation
    static qQuaternion Slerp(double t, const qQuaternion& p, const qQuaternion& q);
    static qQuaternion SlerpExtraSpins(double t, const qQuaternion& p, const qQuaternion& q,
                                       int spins);
    static void Intermediate(const qQuaternion& q0, const qQuaternion& q1, const qQuaternion& q2,
                             qQuaternion& a, qQuaternion& b);
    static qQuaternion Squad(double t, const qQuaternion& p, const qQuaternion& a,
                             const qQuaternion& b, const qQuaternion& q);

    static const qQuaternion ZERO;        // (0, 0, 0, 0)
    static const qQuaternion IDENTITY;    // (1, 0, 0, 0)
    static double            ms_fEpsilon; // below this a sine or an angle counts as zero (0.001)
};

#endif // _DEBUG

#endif
