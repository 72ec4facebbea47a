unit Utf8Bom;

interface

resourcestring
  SGreeting = 'Grüße';
  SPrice = '10 €';

implementation

end.
