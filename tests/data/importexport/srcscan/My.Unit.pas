unit My.Unit;

interface

resourcestring
  SDotted = 'Dotted unit name';

implementation

end.
